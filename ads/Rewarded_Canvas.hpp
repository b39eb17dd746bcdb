#pragma once
// A button that offers a rewarded video: locked (the lock picture in its video icon, not
// pressable) while the mediation service has no video ready, available (the video icon) while it
// has one; a press plays the video, and the reward moves the player on (in the shop: on to the
// mixing scene). A video used up without unlocking the button for good locks it again until the
// next video is ready.
//
// While the button needs a video its press plays the video only: the press handlers the scene
// gave it are held back until the button is unlocked for good, so that a press cannot both leave
// the scene and start the video. It is unlocked for good when the stored integer named after the
// button's object is 1 (then it works at once, without a video icon), and a reward earned
// through the button stores that 1, so the player pays for a button once. A run without a
// mediation service has no videos to offer: its rewarded buttons work at once, too.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/ui/button.hpp"

class Rewarded_Canvas : public engine::Component {
public:
    // The button on this object (found at start).
    engine::Ref<engine::Button> myButton;
    // The object whose image shows the video symbol (scene data).
    engine::Ref<engine::GameObject> videoIcon;
    // The picture videoIcon shows at start (taken at start).
    engine::Picture videoIconSprite;
    // Shown in videoIcon while the button is locked (scene data).
    engine::Picture lockIcon;
    // The button has been unlocked for the first available video (it locks again while no
    // video is ready).
    bool one = false;

    // Takes the button and the icon, and locks the button behind a video unless it is paid for.
    void start() override;
    // Until unlocked for good: the button is available exactly while a video is ready.
    void update() override;

    // The press handler: plays the rewarded video if one is loaded.
    void ShowAd();
    // Enables the button exactly when a video is loaded and shows the matching picture.
    void CallOneTime();

    // The one handler of every rewarded-video event, shared by all buttons.
    static void on_rewarded_event(int code, const std::string& error);

    // Fields and by-name operations for the scene data and button wiring.
    static void describe(engine::Schema<Rewarded_Canvas>& s);

private:
    // No video is needed any more: the scene's press handlers back, no video icon, no component.
    void unlock_for_good();

    std::vector<engine::ButtonCall> held_calls_;
};
