#pragma once
// The connection check before an interstitial: pings the build's ping host (a numeric address)
// and answers through a callback whether the internet answered, with the ping's time. One check
// at a time: a request while one runs is dropped. One lives for the whole run: a later copy (the
// splash scene loaded again) destroys its object before it reads the remote settings.
//
// A ping that fails or gets no answer within the check's time reports the connection as not
// available. The threshold "pingThreshold" of the remote settings is read into `ping` once they
// have arrived (100 when they have no such integer); it is kept for the log and the automation
// door, as the check does not judge slow answers.
#include <functional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/services/ping.hpp"

class InternetConnectivity : public engine::Component {
public:
    // What a check answers: whether the connection is available, and the ping's time in
    // milliseconds (-1 when it got no answer).
    using Callback = std::function<void(bool available, int ping_ms)>;

    // The ping threshold when the remote settings have none.
    static constexpr int kPingThresholdFallback = 100;

    // The first instance.
    static engine::Ref<InternetConnectivity> _instance;

    // How much frame time a check may count before it gives up (see StartPing).
    float timeOut = 1.0f;
    // The ping threshold: 130 until the remote settings have been read.
    int ping = 130;
    // Frame time counted so far in the running check.
    float tempTime = 0;
    // A check is running.
    bool busy = false;

    // Becomes the instance (or destroys this copy), survives loads, reads the threshold from the
    // remote settings.
    void awake() override;

    // Starts a check of the build's ping host unless one is running (then the request is
    // dropped and the callback never called).
    void CheckInternetConnection(Callback callback);
    // Starts a check of `address` whether or not one is running.
    void CheckPing(std::string address, Callback callback);
    // The check: waits for the ping, counting one frame time per 0.05 s wait up to timeOut.
    engine::Routine StartPing(std::string address, Callback callback);
    // Ends a check: logs the ping and answers the callback.
    void PingFinished(const engine::Ping& finished, Callback callback);

    // Fields for the scene data and the automation door.
    static void describe(engine::Schema<InternetConnectivity>& s);

private:
    engine::Routine read_threshold();
};
