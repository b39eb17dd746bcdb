#pragma once
// The controller of the tree-cake decoration "treetoping". The cream is poured from the jars
// first (treecollision on the cake); then a shape is chosen from a panel: a copy of it flies
// from the finger onto the tree, which takes that shape's picture; sprinkleson switches to the
// sprinkle step (sprinkle_step.hpp), and its next button starts the eating (eating_step.hpp).
//
//   jars (treecollision) → shapes (cakeshapemethod, any number) → sprinkleson → sprinkles (any
//   number of pours) → nextscene: eating → home / replay / nextlevele
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/handle.hpp"
#include "steps/finishing/sprinkle_step.hpp"

class treetopingwork : public finishing::SprinkleStep {
public:
    // Template of the flying shape, and the shape pictures.
    engine::Ref<engine::GameObject> cakeshapeprefeb;
    std::vector<engine::Picture> shapesp;
    // The chosen shape; a shape choice waits for the touch step.
    int topint = 0;
    bool top1 = false;
    // Shown when a shape is chosen; hidden when the sprinkles start.
    engine::Ref<engine::GameObject> nextbutton, next2button;
    // The shape step's group, a further panel hidden when eating starts, the sprinkle step's
    // group.
    engine::Ref<engine::GameObject> treework, lasteselection2, sprinklesworkstart;

    // The flying shape: drawn on top, grows to (1, 1, 1) with out-back while it hops onto
    // "shapetree".
    static constexpr int kShapeCopyOrder = 100;
    // The shape on the tree: its drawing order.
    static constexpr int kShapeOrder = 35;

    treetopingwork() : SprinkleStep(finishing::treetopingwork_sprinkles) {}

    // Press handler of a shape button.
    void cakeshapemethod(int select);
    // The shape has landed: the tree takes its picture.
    void Delbottom();
    // Press handler: from the shapes to the sprinkles.
    void sprinkleson();

    // ---- eating and the end buttons (eating_step.hpp) ----
    void nextscene();
    void eatagain();
    void replay();
    void home();
    // To the cake selection directly.
    void nextlevele();

    static void describe(engine::Schema<treetopingwork>& s);

protected:
    void own_choices(bool inside_square) override;
};
