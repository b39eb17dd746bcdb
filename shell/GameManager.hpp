#pragma once
// The game-state record: the player's choices, carried from the cake selection to the last bite.
// One per process, made on the first read of Instance() and never reset, so what one cake wrote
// is still there after home() or replay(). Main thread only.
class GameManager {
public:
    // The record, made on the first call with fiilingimage true and everything else zero.
    static GameManager& Instance();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The jelly flavour: the bowl-layer index of the colour poured in jelly making.
    int selectedBowelFlavour = 0;
    // The jelly mould: 0, 1 or 2.
    int selectedBowelmould = 0;
    // 1 once the grocery shop has been completed in this process (shows its skip button).
    int shop = 0;
    // The baked cake chosen: 1 doll, 2 strawberry, 3 tree; 0 while none has been chosen.
    int selectedShape = 0;
    // Which baked cake is being made; at most one is true.
    bool dollbg = false;
    bool strawberrybg = false;
    bool treebg = false;
    // True until the first filling poured into a doll cake in this process has finished.
    bool fiilingimage = true;

private:
    GameManager() = default;
};
