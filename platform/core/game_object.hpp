#pragma once
#include <cstdint>
// Scene objects and their transforms.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

class GameObject;
class Scene;

// Position, rotation (Euler degrees) and scale relative to the parent; the world values follow
// through the parents. Children are ordered.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& game_object() const { return *owner_; }

    Vec3 local_position() const { return local_pos_; }
    void set_local_position(Vec3 p);
    Vec3 local_euler() const { return local_euler_; }
    void set_local_euler(Vec3 degrees);
    Quat local_rotation() const { return Quat::euler(local_euler_); }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s);

    // World position.
    Vec3 position() const { return world().t; }
    void set_position(Vec3 p);
    // World rotation as Euler degrees, each in [0, 360).
    Vec3 euler() const { return rotation().to_euler(); }
    void set_euler(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }
    Quat rotation() const;
    void set_rotation(Quat q);
    // World scale, ignoring the shear that rotated parents with uneven scale would add.
    Vec3 lossy_scale() const;
    const Affine& world() const;
    // Changes whenever the world transform does (moved, turned, scaled, or a parent did), so that
    // drawing can keep what it built from an unchanged transform.
    std::uint32_t world_version() const {
        world();
        return world_version_;
    }

    Vec3 transform_point(Vec3 local) const { return world().apply(local); }
    Vec3 inverse_transform_point(Vec3 world_point) const;

    Transform* parent() const { return parent_; }
    // Re-parents; keep_world keeps the world position, rotation and scale. nullptr = root.
    void set_parent(Transform* parent, bool keep_world = true);
    const std::vector<Transform*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const;
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_last_sibling();
    void set_as_first_sibling();
    // A descendant by name, or by path "a/b"; active or not.
    Transform* find(std::string_view path) const;
    bool is_child_of(const Transform& other) const;

private:
    friend class GameObject;
    friend class Engine;
    void mark_dirty();
    std::vector<Transform*>& sibling_list() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_pos_{};
    Vec3 local_euler_{};
    Vec3 local_scale_{1, 1, 1};
    mutable Affine world_{};
    mutable Quat world_rot_{};
    mutable bool dirty_ = true;
    mutable std::uint32_t world_version_ = 0;
};

class GameObject : public Referable {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool active_self() const { return active_self_; }
    // Own flag and every parent's flag, and not being destroyed.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);
    // destroy() was called; the object goes at the end of the frame.
    bool is_destroyed() const { return destroying_; }
    Scene* scene() const { return scene_; }
    std::uint64_t creation_order() const { return order_; }

    // First component of kind T (or derived from it); components being removed are skipped.
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    // By registered type name.
    Component* get_component(std::string_view type_name) const;
    template <class T>
    bool has() const {
        return get_component<T>() != nullptr;
    }

    // Adds a component at run time: awake at once (if the object is active), start before its
    // first frame.
    template <class T>
    T& add_component();
    Component* add_component(const TypeInfo& type);
    // Removes a component: disabled at once, gone at the end of the frame.
    void remove_component(Component& c);
    template <class T>
    bool remove_component() {
        if (T* c = get_component<T>()) {
            remove_component(*c);
            return true;
        }
        return false;
    }
    // All components, including those being removed.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the operation on every component of this object that has it; returns how many did.
    int send_message(std::string_view method, const Arg& arg = {});

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    Component* attach(std::unique_ptr<Component> c, const TypeInfo& type);
    // Recomputes the active flag from the parent's, and runs awake/on_enable/on_disable.
    void refresh_self();
    void refresh_active();  // refresh_self, then the children
    void refresh_component(Component& c);

    std::string name_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    std::uint64_t order_ = 0;
    std::size_t index_ = 0;  // place in the engine's list
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroying_ = false;
    bool pending_setup_ = false;  // created inside a batch: hooks wait for its end
};

inline Transform& Component::transform() const {
    return owner_->transform();
}

template <class C>
Component* find_component_of(GameObject& obj) {
    return obj.get_component<C>();
}

template <class C>
void FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::write(const Ref<C>& v,
                                                                                   Json& out) {
    if (C* c = v.get())
        json_io::set_string(out, json_io::object_ref(&c->game_object()));
    else
        json_io::set_null(out);
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (Transform* ch : transform_.children())
        if (T* t = ch->game_object().get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
T& GameObject::add_component() {
    const TypeInfo* info = Registry::of<T>();
    if (!info) {
        Registry::add<T>(typeid(T).name());
        info = Registry::find(typeid(T));
    }
    return static_cast<T&>(*attach(std::unique_ptr<Component>(new T()), *info));
}

}  // namespace engine
