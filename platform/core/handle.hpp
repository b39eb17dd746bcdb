#pragma once
// Generation-checked handles: a stored reference to an object or component that has been
// destroyed reads as empty, never as another thing that reused its slot.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;

// One process-wide table of live things (objects and components). Single thread only.
class HandleTable {
public:
    struct Handle {
        std::uint32_t slot = 0;  // 0 = empty
        std::uint32_t gen = 0;
        bool operator==(const Handle&) const = default;
    };
    static Handle add(void* thing);
    static void remove(Handle h);
    static void* get(Handle h) {
        auto& s = slots();
        if (h.slot == 0 || h.slot >= s.size()) return nullptr;
        const Slot& e = s[h.slot];
        return e.gen == h.gen ? e.ptr : nullptr;
    }

private:
    struct Slot {
        void* ptr = nullptr;
        std::uint32_t gen = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& free_slots();
};

// Anything a Ref can point at carries its handle.
class Referable {
public:
    Referable() : handle_(HandleTable::add(this)) {}
    Referable(const Referable&) : handle_(HandleTable::add(this)) {}
    Referable& operator=(const Referable&) { return *this; }
    ~Referable() { HandleTable::remove(handle_); }
    HandleTable::Handle handle() const { return handle_; }

private:
    HandleTable::Handle handle_;
};

// Weak, generation-checked reference. T is GameObject or a Component type.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        handle_ = p ? static_cast<const Referable*>(p)->handle() : HandleTable::Handle{};
    }
    // The thing, or nullptr once it has been destroyed.
    T* get() const { return HandleTable::get(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // The handle, for remapping references inside copies.
    HandleTable::Handle raw_handle() const { return handle_; }

private:
    T* ptr_ = nullptr;
    HandleTable::Handle handle_{};
};

}  // namespace engine
