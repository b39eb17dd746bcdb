/*
 * Defines one process-wide flag, true from the start, and registers a reader that copies its
 * current value into JSON.
 */
#include "shell/AppControllerAds.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/globals.hpp"

bool AppControllerAds::PutOffLogs = true;

namespace {
[[maybe_unused]] const bool registered = [] {
    engine::globals::add("AppControllerAds.PutOffLogs",
                         [](nlohmann::json& j) { j = AppControllerAds::PutOffLogs; });
    return true;
}();
}  // namespace
