#include "platform/assets/web/page_fetches.hpp"

#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "platform/assets/scene_files.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"

// The page's data.js: these files are needed next.
EM_JS(void, cake_data_fetch_first, (const char* files_json), {
    if (typeof cakeData == 'object') cakeData.fetchFirst(JSON.parse(UTF8ToString(files_json)));
});

namespace engine::web {
namespace {

namespace fs = std::filesystem;

class PageFetches : public SceneFiles::Source {
public:
    explicit PageFetches(fs::path data) : data_(std::move(data)) {}
    // data.js writes a file only once all of it has come.
    bool here(const std::string& file) const override {
        std::error_code ec;
        return fs::exists(data_ / file, ec);
    }
    void fetch_first(const std::vector<std::string>& files) override {
        cake_data_fetch_first(nlohmann::json(files).dump().c_str());
    }

private:
    fs::path data_;
};

}  // namespace

void attach_page_fetches(Engine& engine, const AssetPack& pack, const fs::path& data) {
    SceneFiles* files = engine.find_subsystem<SceneFiles>();
    if (!files) {
        log::warn("web data: the pack has no scene-files.json; every file must be there already");
        return;
    }
    // One for the life of the page, as the engine is.
    static std::unique_ptr<PageFetches> fetches;
    fetches = std::make_unique<PageFetches>(data);
    files->set_source(fetches.get());
    engine.subsystem<Renderer>().atlas().set_page_ready([&pack](int page) {
        std::error_code ec;
        return fs::exists(pack.page_file(page), ec);
    });
}

}  // namespace engine::web
