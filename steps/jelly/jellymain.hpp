#pragma once
// The controller of the scene "jellycakemoulding": the mould slides in showing the chosen shape,
// the bowl of jelly in the chosen flavour slides in above it and becomes draggable; the pour is
// the mould's (jellymoulding). The next button leads straight on to the freezer.
//
//   start-up       the bowl's jelly shows the flavour; "iteminsound"; the mould slides to
//                  (0, -1.76) in 0.5 s → bowlin; the mould is dressed (jelly_shape.hpp)
//   bowlin         the bowl slides to (0, 3.2) in 0.5 s → bowlworkstart
//   bowlworkstart  "iteminsound"; the bowl's jellymouldboweldrag and its box come on
//   nextlevel      "jellyfreez", loaded directly
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "toolkit/jelly_shape.hpp"

class jellymain : public engine::Component {
public:
    // The jelly in the bowl, by flavour number.
    std::vector<engine::Picture> finallayers;
    // The jelly picture inside the bowl; not drawn until the scene starts.
    engine::Ref<engine::GameObject> bowllayer;
    // The bowl ("jellybowl"), with a disabled jellymouldboweldrag and its box off.
    engine::Ref<engine::GameObject> bowel;
    // The mould ("mould"; the bowl's drag switches on the box of the object of that name).
    engine::Ref<engine::GameObject> mould;
    // The three shapes, by mould number.
    std::vector<ShapeDetail> shapeDetails;

    // Where the mould and the bowl come to rest (world units) and how long each slide takes.
    static constexpr engine::Vec3 kMouldAt{0, -1.76f, 0};
    static constexpr engine::Vec3 kBowlAt{0, 3.2f, 0};
    static constexpr double kSlide_s = 0.5;

    // Shows the flavour, brings the mould in and dresses it.
    void start() override;
    // The mould has arrived: the bowl comes.
    void bowlin();
    // The bowl has arrived: it can be dragged.
    void bowlworkstart();
    // Press handler of the next button: on to the freezer.
    void nextlevel();

    static void describe(engine::Schema<jellymain>& s);

private:
    std::string who() const;
};
