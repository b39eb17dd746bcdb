#pragma once
// How scripts and tests name objects:
//   "cake"             the first active object of that name, else the first inactive one
//   "shop/cart/wheel"  a path from a root object (active roots first)
//   "@Button"          the first active object that carries a component of that registered type
#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;

// The object `query` names, or nullptr with the reason in `why`.
GameObject* find_named_object(const Engine& engine, std::string_view query, std::string* why);

}  // namespace engine
