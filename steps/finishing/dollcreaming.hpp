#pragma once
// The controller of the doll-cake creaming scene ("dollcakecreaming"): brings the first creaming
// tool in when the scene starts, and its next button leads through the loading scene to the
// doll-cake decoration.
//
// The scene's steps live on its objects: the creaming tools (DragDrop2D), their layer counters
// (CompleteCheck) and the final cake (dollcareemcolision).
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace engine {
class GameObject;
}

class dollcreaming : public engine::Component {
public:
    // The first creaming tool, brought on screen at the start.
    engine::Ref<engine::GameObject> creamingtool;

    // Moves the first tool to its place and plays "iteminsound".
    void start() override;
    // Press handler of the next button: scene number 6 (the doll-cake decoration) through
    // "LoadingScene".
    void nextleevel();

    static void describe(engine::Schema<dollcreaming>& s);
};
