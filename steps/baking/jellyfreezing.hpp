#pragma once
#include <vector>

#include "steps/baking/oven_mechanism.hpp"
#include "toolkit/jelly_shape.hpp"

// The scene starter of "jellyfreez": dresses the mould from the player's mould and flavour (its
// body, its rim, the shape inside and the jelly in it), then slides it in, flattening it to the
// picture plane on the way; each of the two tweens calls ovenon when it ends, so the door's box
// comes on and "iteminsound" plays after 1 s and again after 2 s. It also carries the next
// button's press handler.
class jellyfreezing : public baking::OvenStarter {
public:
    // The mould (its picture is the mould's body), its outer rim and the shape inside it.
    engine::Ref<engine::GameObject> mould, mouldouter, mouldin;
    // The three shapes, by mould number (the same records as the moulding's).
    std::vector<ShapeDetail> shapeDetails;
    // The mould's body and rim pictures, by mould number.
    std::vector<engine::Picture> mouldsp, mouldoutersp;

    // The flattening on the way in: the local scale multiplied by this, linear, in 1 s.
    static constexpr engine::Vec3 kFlatten{1, 1, 0};
    static constexpr double kFlatten_s = 1;

    jellyfreezing() : OvenStarter(baking::jelly_freezer) {}

    // Dresses the mould and sends it in.
    void start() override;
    // Press handler of the next button: scene number 7 ("jellycaketopping") through the loading
    // scene.
    void nextlevel();

    static void describe(engine::Schema<jellyfreezing>& s);

protected:
    engine::GameObject* mould_object() override { return mould.get(); }

private:
    void dress();
};
