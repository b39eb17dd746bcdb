/*
 * Hands out slot and generation pairs, reusing the most recently freed slot first; removal raises
 * the generation, so older handles stop matching.
 */
#include "platform/core/handle.hpp"

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 is the empty handle
    return s;
}
std::vector<std::uint32_t>& HandleTable::free_slots() {
    static std::vector<std::uint32_t> f;
    return f;
}

HandleTable::Handle HandleTable::add(void* thing) {
    auto& s = slots();
    auto& f = free_slots();
    std::uint32_t slot;
    if (!f.empty()) {
        slot = f.back();
        f.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(s.size());
        s.push_back({});
    }
    s[slot].ptr = thing;
    return {slot, s[slot].gen};
}

void HandleTable::remove(Handle h) {
    auto& s = slots();
    if (h.slot == 0 || h.slot >= s.size() || s[h.slot].gen != h.gen) return;
    s[h.slot].ptr = nullptr;
    // A slot's first handle has generation 1, the next 2; after the highest value it goes back to
    // 1, skipping 0.
    if (++s[h.slot].gen == 0) s[h.slot].gen = 1;
    free_slots().push_back(h.slot);
}

}  // namespace engine
