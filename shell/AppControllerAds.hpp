#pragma once
// Process-wide flags of the advertising layer; there is no instance.
class AppControllerAds {
public:
    // While true the house-ad managers write none of their diagnostic log lines.
    static bool PutOffLogs;

    AppControllerAds() = delete;
};
