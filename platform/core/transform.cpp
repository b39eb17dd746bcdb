/*
 * Keeps a tree of transforms whose world matrix and rotation are computed on demand from local
 * position, Euler angles and scale. Setters store local values and mark the subtree dirty; the
 * next read through world() recomputes what is stale, parents first. World-space setters convert
 * into the parent's space and go through the local ones. Sibling order lives in the parent's child
 * list, or in the scene's root list for a transform without a parent.
 */
#include "platform/core/engine.hpp"

namespace engine {

void Transform::mark_dirty() {
    // A clean child implies a clean parent (reading the child reads the parent), so below a
    // dirty transform everything is dirty already.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->mark_dirty();
}

// Recursion through the parent brings the ancestors up to date first, which keeps the rule that
// mark_dirty() relies on. The version goes up on a recompute, not when a setter runs, so several
// changes between two reads count once.
const Affine& Transform::world() const {
    if (dirty_) {
        Quat local_rot = Quat::euler(local_euler_);
        Affine local = Affine::trs(local_pos_, local_rot, local_scale_);
        if (parent_) {
            world_ = parent_->world() * local;
            world_rot_ = parent_->rotation() * local_rot;
        } else {
            world_ = local;
            world_rot_ = local_rot;
        }
        dirty_ = false;
        ++world_version_;
    }
    return world_;
}

Quat Transform::rotation() const {
    // Called for its side effect: it refreshes world_rot_ when dirty.
    world();
    return world_rot_;
}

void Transform::set_local_position(Vec3 p) {
    local_pos_ = p;
    mark_dirty();
}
void Transform::set_local_euler(Vec3 d) {
    local_euler_ = d;
    mark_dirty();
}
void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    mark_dirty();
}

void Transform::set_position(Vec3 p) {
    set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

void Transform::set_rotation(Quat q) {
    // Undoes the parent's rotation, so that parent * local gives q again. The result is stored as
    // Euler angles.
    Quat local = parent_ ? parent_->rotation().inverse() * q : q;
    set_local_euler(local.to_euler());
}

// Multiplies scales axis by axis up the chain and ignores rotation, so under turned, unevenly
// scaled parents it is an approximation.
Vec3 Transform::lossy_scale() const {
    Vec3 s = local_scale_;
    for (Transform* p = parent_; p; p = p->parent_) s = scale_each(s, p->local_scale_);
    return s;
}

Vec3 Transform::inverse_transform_point(Vec3 w) const {
    return world().inverse().apply(w);
}

std::vector<Transform*>& Transform::sibling_list() const {
    if (parent_) return parent_->children_;
    return owner_->scene_->roots_;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // a transform cannot go under its own child
    Vec3 wpos = position();
    Quat wrot = rotation();
    Vec3 wscale = lossy_scale();

    // The list must be fetched while parent_ and the scene are still the old ones, since both
    // decide which list it is.
    auto& old_list = sibling_list();
    std::erase(old_list, this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        if (owner_->scene_ != parent->owner_->scene_) {
            // Moves into the parent's scene, with all of its children.
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->owner_->scene_ = parent->owner_->scene_;
                for (Transform* c : t->children_) stack.push_back(c);
            }
        }
    } else {
        owner_->scene_->roots_.push_back(this);
    }
    if (keep_world) {
        Vec3 ps = parent ? parent->lossy_scale() : Vec3{1, 1, 1};
        // Divides the parent's scale out: world 6 under parent 2 gives local 3. An axis where the
        // parent's scale is 0 keeps the world value.
        auto safe = [](float a, float b) { return b != 0 ? a / b : a; };
        local_scale_ = {safe(wscale.x, ps.x), safe(wscale.y, ps.y), safe(wscale.z, ps.z)};
        mark_dirty();
        set_rotation(wrot);
        set_position(wpos);
    } else {
        mark_dirty();
    }
    owner_->refresh_active();
}

Transform* Transform::child(int i) const {
    return i >= 0 && i < child_count() ? children_[static_cast<std::size_t>(i)] : nullptr;
}

int Transform::sibling_index() const {
    auto& list = sibling_list();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return static_cast<int>(i);
    return -1;
}

void Transform::set_sibling_index(int index) {
    auto& list = sibling_list();
    std::erase(list, this);
    // The index counts positions after removal: in A, B, C, moving A to 2 gives B, C, A. Larger
    // values clamp to the end, which set_as_last_sibling() uses.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, const_cast<Transform*>(this));
}
void Transform::set_as_last_sibling() {
    set_sibling_index(1 << 30);
}
void Transform::set_as_first_sibling() {
    set_sibling_index(0);
}

// Walks down one direct child per slash-separated name, taking the first match in sibling order.
// An empty path returns this transform itself, and a failed step gives nullptr.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// True at any depth below other, but false for the transform itself.
bool Transform::is_child_of(const Transform& other) const {
    for (Transform* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

}  // namespace engine
