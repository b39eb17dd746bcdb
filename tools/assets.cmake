# The asset pipeline: builds the tools, then the runtime pack in ${CMAKE_BINARY_DIR}/pack from
# assets/art and assets/sounds. Included by the top CMakeLists.txt after the cakegame target.
# Each step reruns only when one of its sources (or its tool) changed; see tools/README.md.

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _cake_root)

option(CAKE_ASSETS_STRICT "Fail the build when an art or sound source is broken" OFF)

add_library(cake_tool_common STATIC ${_cake_root}/tools/common/process.cpp
  ${_cake_root}/tools/common/files.cpp)
target_include_directories(cake_tool_common PUBLIC ${_cake_root})
target_link_libraries(cake_tool_common PUBLIC PkgConfig::STB nlohmann_json::nlohmann_json
  Threads::Threads)
cake_warnings(cake_tool_common)

add_executable(cake_pictures ${_cake_root}/tools/pictures/main.cpp
  ${_cake_root}/tools/pictures/atlas.cpp)
add_executable(cake_sounds ${_cake_root}/tools/sounds/main.cpp
  ${_cake_root}/tools/sounds/recipe.cpp)
add_executable(cake_scene_files ${_cake_root}/tools/scenes/main.cpp
  ${_cake_root}/tools/scenes/scene_files.cpp)
add_executable(cake_webpack ${_cake_root}/tools/web/main.cpp
  ${_cake_root}/tools/scenes/scene_files.cpp)
foreach(tool cake_pictures cake_sounds cake_scene_files cake_webpack)
  target_link_libraries(${tool} PRIVATE cake_tool_common)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  cake_warnings(${tool})
endforeach()

set(CAKE_PACK_DIR ${CMAKE_BINARY_DIR}/pack)
set(CAKE_ASSET_CACHE ${CMAKE_BINARY_DIR}/asset-cache)

# The build folder's pack links to the sources' scenes, prefabs and build settings, where the
# installed pack holds copies (packaging/install.cmake): the game built in a folder anywhere finds
# them, and an edited scene shows at the next start without a build.
file(MAKE_DIRECTORY ${CAKE_PACK_DIR})
foreach(_cake_link scenes=assets/scenes prefabs=assets/prefabs config=config)
  string(REPLACE "=" ";" _cake_link ${_cake_link})
  list(GET _cake_link 0 _cake_link_name)
  list(GET _cake_link 1 _cake_link_target)
  file(CREATE_LINK ${_cake_root}/${_cake_link_target} ${CAKE_PACK_DIR}/${_cake_link_name} SYMBOLIC)
endforeach()
set(_cake_strict)
if(CAKE_ASSETS_STRICT)
  set(_cake_strict --strict)
endif()

# Sources of one step and a list file of them: the list file changes (and so reruns the step)
# when a source is added or removed, which a plain DEPENDS list would not notice.
function(cake_asset_sources out_var list_name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
  list(SORT sources)
  string(REPLACE ";" "\n" listing "${sources}")
  set(list_file ${CAKE_ASSET_CACHE}/${list_name}.txt)
  set(old_listing "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old_listing)
  endif()
  if(NOT old_listing STREQUAL "${listing}\n")
    file(WRITE ${list_file} "${listing}\n")
  endif()
  set(${out_var} ${sources} ${list_file} PARENT_SCOPE)
endfunction()

cake_asset_sources(_cake_art_sources art-sources
  ${_cake_root}/assets/art/*.svg ${_cake_root}/assets/art/*.png
  ${_cake_root}/assets/art/*.pivot.json)
add_custom_command(
  OUTPUT ${CAKE_PACK_DIR}/pictures.json
  COMMAND cake_pictures --art ${_cake_root}/assets/art --out ${CAKE_PACK_DIR}
          --cache ${CAKE_ASSET_CACHE}/pictures ${_cake_strict}
  DEPENDS cake_pictures ${_cake_art_sources}
  COMMENT "Packing pictures into ${CAKE_PACK_DIR}"
  VERBATIM)

cake_asset_sources(_cake_sound_sources sound-sources
  ${_cake_root}/assets/sounds/*.sound ${_cake_root}/assets/sounds/*.wav
  ${_cake_root}/assets/sounds/*.ogg)
add_custom_command(
  OUTPUT ${CAKE_PACK_DIR}/sounds.json
  COMMAND cake_sounds --sounds ${_cake_root}/assets/sounds --out ${CAKE_PACK_DIR}
          --cache ${CAKE_ASSET_CACHE}/sounds ${_cake_strict}
  DEPENDS cake_sounds ${_cake_sound_sources}
  COMMENT "Making sounds into ${CAKE_PACK_DIR}"
  VERBATIM)

# Which pages and sounds each scene uses. The objects of the splash's ad and mediation prefabs
# live for the whole run, and the game's own code draws from common/ (the turn-the-phone screen,
# the player's finger) and gate/ (the adult's question, over any scene): all of that is listed
# for every scene.
cake_asset_sources(_cake_scene_sources scene-sources
  ${_cake_root}/assets/scenes/*.json ${_cake_root}/assets/prefabs/*.json)
set(_cake_everywhere --everywhere prefabs/ads.json --everywhere prefabs/mediation.json
    --everywhere-folder common --everywhere-folder gate)
add_custom_command(
  OUTPUT ${CAKE_PACK_DIR}/scene-files.json
  COMMAND cake_scene_files --assets ${_cake_root}/assets --pack ${CAKE_PACK_DIR}
          ${_cake_everywhere} ${_cake_strict}
  DEPENDS cake_scene_files ${_cake_scene_sources} ${CAKE_PACK_DIR}/pictures.json
          ${CAKE_PACK_DIR}/sounds.json
  COMMENT "Listing the files of every scene into ${CAKE_PACK_DIR}/scene-files.json"
  VERBATIM)

add_custom_target(assets DEPENDS ${CAKE_PACK_DIR}/pictures.json ${CAKE_PACK_DIR}/sounds.json
  ${CAKE_PACK_DIR}/scene-files.json)
add_dependencies(cakegame assets)

# The browser build's data folder (tools/README.md, "The web pack"): the pack with its sounds as
# Ogg Vorbis and each scene's files listed as the site serves them. The web build
# (CAKE_WEB_PACK) copies it into its site.
set(CAKE_WEB_PACK_DIR ${CMAKE_BINARY_DIR}/web-pack)
add_custom_command(
  OUTPUT ${CAKE_WEB_PACK_DIR}/scene-files.json
  COMMAND cake_webpack --pack ${CAKE_PACK_DIR} --out ${CAKE_WEB_PACK_DIR}
          --cache ${CAKE_ASSET_CACHE}/web ${_cake_everywhere}
  DEPENDS cake_webpack ${CAKE_PACK_DIR}/pictures.json ${CAKE_PACK_DIR}/sounds.json
          ${CAKE_PACK_DIR}/scene-files.json ${_cake_scene_sources}
  COMMENT "Making the web pack in ${CAKE_WEB_PACK_DIR}"
  VERBATIM)
add_custom_target(web_pack ALL DEPENDS ${CAKE_WEB_PACK_DIR}/scene-files.json)

# The asset tests run the tools and read the real pack; their target is made after this file.
function(_cake_assets_test_dependencies)
  if(TARGET assets_tests)
    add_dependencies(assets_tests assets cake_pictures cake_sounds)
  endif()
endfunction()
cmake_language(DEFER CALL _cake_assets_test_dependencies)
