#pragma once
// The browser's side of the scene files: the page's data.js fetches the web pack into the game's
// file system (/data), the start files and the first scene's before the game starts, the rest in
// the background in the order the scenes come (tools/README.md, "The web pack"). A file is here
// once it is in the file system; the files of a scene that comes next are fetched first.
#include <filesystem>

#include "platform/assets/pack.hpp"
#include "platform/core/engine.hpp"

namespace engine::web {

// Gives the engine's SceneFiles (opened by the game's start-up) the page's fetches as its source,
// and the atlas a page only once its file has come. The pack must outlive the engine.
void attach_page_fetches(Engine& engine, const AssetPack& pack, const std::filesystem::path& data);

}  // namespace engine::web
