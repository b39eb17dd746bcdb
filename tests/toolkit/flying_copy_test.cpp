// The flying copy of a decoration: it lands, says so, and is gone; a frame that ends a hair before
// the landing (a real clock's uneven frames) must not lose the landing.
#include "toolkit/flying_copy.hpp"
#include "tests/toolkit/toolkit_fixture.hpp"

namespace toolkit_test {
namespace {

class FlyingCopy : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        GameObject& shape = e.create_object("shape");
        shape.add_component<SpriteRenderer>();
        shape.set_active(false);
        GameObject& copy = toolkit::make_flying_copy(shape, {-3, -2, 5}, {}, 100, "test");
        copy_ = Ref<GameObject>(copy);
        toolkit::fly_copy(copy, target_, true, [this] {
            ++landings_;
            if (GameObject* c = copy_.get()) landed_at_ = c->transform().position();
        });
        start_s_ = e.time().time_s;
    }
    // Steps frames of 1/60 s up to `t_s` after the flight began, the last one short.
    void step_to(double t_s) {
        while (e.time().time_s - start_s_ + 1.0 / 60 < t_s) e.step(1.0 / 60);
        e.step(start_s_ + t_s - e.time().time_s);
    }

    const Vec3 target_{2, 1, 0};
    Ref<GameObject> copy_;
    int landings_ = 0;
    Vec3 landed_at_{};
    double start_s_ = 0;
};

TEST_F(FlyingCopy, LandsOnItsTargetOnceAndIsGone) {
    GameObject* copy = copy_.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->active_self());
    EXPECT_EQ(copy->get_component<SpriteRenderer>()->order, 100);
    step_to(0.5);
    EXPECT_EQ(landings_, 0);
    EXPECT_NE(copy_.get(), nullptr);
    step_to(toolkit::kFlight_s + 1.0 / 60);
    EXPECT_EQ(landings_, 1);
    expect_near(landed_at_, target_, "where it landed");
    frames(1);
    EXPECT_EQ(copy_.get(), nullptr) << "the copy is gone after landing";
    frames(120);
    EXPECT_EQ(landings_, 1);
}

TEST_F(FlyingCopy, AFrameEndingJustShortOfTheLandingKeepsTheCopyTillItLands) {
    step_to(toolkit::kFlight_s - 5e-8);
    EXPECT_NE(copy_.get(), nullptr) << "gone before it landed";
    frames(1);
    EXPECT_EQ(landings_, 1);
    frames(1);
    EXPECT_EQ(copy_.get(), nullptr);
}

}  // namespace
}  // namespace toolkit_test
