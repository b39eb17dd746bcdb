// The automation door prints the process-wide flags and counters under their owners' names.
#include <nlohmann/json.hpp>

#include "platform/core/globals.hpp"
#include "toolkit/spoon_flags.hpp"
#include "toolkit/step_counters.hpp"

namespace toolkit {
namespace {

const bool registered [[maybe_unused]] = [] {
    using engine::globals::add;
    add("jellymakingcollision.isspoonenter",
        [](nlohmann::json& out) { out = SpoonFlags::isspoonenter; });
    add("jellymakingcollision.isSpooneDrag",
        [](nlohmann::json& out) { out = SpoonFlags::isSpooneDrag; });
    add("Shoping.itemcounter", [](nlohmann::json& out) { out = StepCounters::shop_itemcounter; });
    add("cakemixing.counter", [](nlohmann::json& out) { out = StepCounters::mixing_counter; });
    return true;
}();

}  // namespace
}  // namespace toolkit
