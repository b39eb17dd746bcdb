#pragma once
// Where a drawable component sits in its renderer's list while it is enabled, so that leaving is
// O(1). A copy of a component is not in any list yet: copying gives an empty slot.
#include <vector>

namespace engine {

struct RenderSlot {
    int index = -1;
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
    bool listed() const { return index >= 0; }
};

// An unordered list of T* where each T has a RenderSlot member named `slot_`.
template <class T>
class SlotList {
public:
    void add(T* t) {
        if (t->slot_.listed()) return;
        t->slot_.index = static_cast<int>(items_.size());
        items_.push_back(t);
    }
    void remove(T* t) {
        int i = t->slot_.index;
        if (i < 0 || std::size_t(i) >= items_.size() || items_[std::size_t(i)] != t) return;
        T* last = items_.back();
        items_[std::size_t(i)] = last;
        last->slot_.index = i;
        items_.pop_back();
        t->slot_.index = -1;
    }
    const std::vector<T*>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<T*> items_;
};

}  // namespace engine
