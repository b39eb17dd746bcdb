# Installing the game, and its Debian package. `cmake --install BUILD --prefix P` lays out
#   P/bin/cakegame
#   P/share/cakegame/        the runtime pack, scenes/, prefabs/, config/build-settings.json and
#                            the house-ad sample; the game finds it beside its own bin/ folder
#                            (AssetPack::find_pack_near), so the whole prefix may move
#   P/share/applications/ID.desktop, P/share/metainfo/ID.metainfo.xml
#   P/share/icons/hicolor/scalable/apps/ID.svg, P/share/icons/hicolor/NxN/apps/ID.png
#   P/share/man/man6/cakegame.6.gz, P/share/doc/cakegame/ (copyright, changelog.Debian.gz)
# where ID is the application id of config/build-settings.json. `cpack -G DEB` in the build
# folder makes the Debian package of the same files under /usr. Included by the top
# CMakeLists.txt after the asset pipeline (which makes the pack and finds rsvg-convert).

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _pkg_root)
set(_pkg_src ${CMAKE_CURRENT_LIST_DIR})
set(_pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkg_out})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${_pkg_root}/config/build-settings.json ${_pkg_src}/changelog)

# The application id names the desktop entry, the metainfo and the icon, as the desktop expects.
file(READ ${_pkg_root}/config/build-settings.json _pkg_settings)
string(JSON CAKE_APP_ID ERROR_VARIABLE _pkg_error GET "${_pkg_settings}" application_id)
if(_pkg_error OR NOT CAKE_APP_ID MATCHES "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
  message(FATAL_ERROR "config/build-settings.json: application_id '${CAKE_APP_ID}' is not a "
                      "reverse-DNS name such as com.example.cakegame ${_pkg_error}")
endif()

# The changelog's newest entry is this version's; its day is the release's day.
file(STRINGS ${_pkg_src}/changelog _pkg_changelog)
list(GET _pkg_changelog 0 _pkg_top)
string(REPLACE "." "\\." _pkg_version_re "${PROJECT_VERSION}")
if(NOT _pkg_top MATCHES "^cakegame \\(${_pkg_version_re}-([0-9]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is '${_pkg_top}', not one for the "
                      "project's version ${PROJECT_VERSION}: add an entry 'cakegame "
                      "(${PROJECT_VERSION}-1)' at the top")
endif()
set(CAKE_DEB_RELEASE ${CMAKE_MATCH_1})
set(CAKE_RELEASE_DATE)
foreach(_pkg_line IN LISTS _pkg_changelog)
  if(_pkg_line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(_pkg_day ${CMAKE_MATCH_1})
    set(_pkg_year ${CMAKE_MATCH_3})
    set(_pkg_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND _pkg_months ${CMAKE_MATCH_2} _pkg_month)
    math(EXPR _pkg_month "${_pkg_month} + 1")
    if(_pkg_month LESS 10)
      set(_pkg_month 0${_pkg_month})
    endif()
    set(CAKE_RELEASE_DATE ${_pkg_year}-${_pkg_month}-${_pkg_day})
    break()
  endif()
endforeach()
if(NOT CAKE_RELEASE_DATE OR _pkg_month EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: the newest entry has no trailer line "
                      "' -- Name <mail>  Sun, 03 Jan 2027 12:00:00 +0000'")
endif()

# ---- the files made here ----------------------------------------------------------------------
configure_file(${_pkg_src}/cakegame.desktop.in ${_pkg_out}/${CAKE_APP_ID}.desktop @ONLY)
configure_file(${_pkg_src}/cakegame.metainfo.xml.in ${_pkg_out}/${CAKE_APP_ID}.metainfo.xml @ONLY)
configure_file(${_pkg_src}/cakegame.6.in ${_pkg_out}/cakegame.6 @ONLY)
# Debian wants both compressed to the utmost, without a time stamp (so the same sources make the
# same package).
find_program(CAKE_GZIP gzip REQUIRED)
execute_process(COMMAND ${CAKE_GZIP} -9nc ${_pkg_out}/cakegame.6
                OUTPUT_FILE ${_pkg_out}/cakegame.6.gz COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CAKE_GZIP} -9nc ${_pkg_src}/changelog
                OUTPUT_FILE ${_pkg_out}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)

# The icon at the sizes of the hicolor theme, from its drawing.
set(CAKE_ICON_SIZES 16 24 32 48 64 128 256 512)
set(_pkg_icons)
if(CAKE_RSVG_CONVERT)
  foreach(size ${CAKE_ICON_SIZES})
    set(png ${_pkg_out}/icons/${size}x${size}/${CAKE_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_pkg_out}/icons/${size}x${size}
      COMMAND ${CAKE_RSVG_CONVERT} --format=png --width=${size} --height=${size}
              --output=${png} ${_pkg_src}/cakegame.svg
      DEPENDS ${_pkg_src}/cakegame.svg
      COMMENT "Icon ${size}x${size}"
      VERBATIM)
    list(APPEND _pkg_icons ${png})
  endforeach()
else()
  message(WARNING "rsvg-convert not found: the icon is installed as SVG only")
endif()
add_custom_target(icons ALL DEPENDS ${_pkg_icons})

# ---- what is installed where ------------------------------------------------------------------
set(_pkg_data share/cakegame)
install(TARGETS cakegame RUNTIME DESTINATION bin)
# The pack as the asset pipeline made it, less the build folder's links to the sources (matched
# after the pack's own folder name: the build folder's path may hold characters that a regular
# expression reads, as in build-clang++), whose targets are copied instead.
cmake_path(GET CAKE_PACK_DIR FILENAME _pkg_pack_name)
install(DIRECTORY ${CAKE_PACK_DIR}/ DESTINATION ${_pkg_data}
        REGEX "/${_pkg_pack_name}/(scenes|prefabs|config)$" EXCLUDE)
install(DIRECTORY ${_pkg_root}/assets/scenes ${_pkg_root}/assets/prefabs
        DESTINATION ${_pkg_data})
install(FILES ${_pkg_root}/config/build-settings.json DESTINATION ${_pkg_data}/config)
install(FILES ${_pkg_out}/${CAKE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${_pkg_out}/${CAKE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_pkg_src}/cakegame.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${CAKE_APP_ID}.svg)
foreach(png ${_pkg_icons})
  cmake_path(GET png PARENT_PATH dir)
  cmake_path(GET dir FILENAME size)
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${_pkg_out}/cakegame.6.gz DESTINATION share/man/man6)
install(FILES ${_pkg_src}/copyright ${_pkg_out}/changelog.Debian.gz DESTINATION share/doc/cakegame)

# ---- the Debian package: cpack -G DEB in the build folder -------------------------------------
set(CAKE_MAINTAINER "Cake game developers <cakegame@example.com>"
    CACHE STRING "The package's maintainer: name <mail address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cakegame)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Cake game developers")
set(CPACK_PACKAGE_CONTACT ${CAKE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CAKE_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CAKE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries come from the program itself (dpkg-shlibdeps); a GL driver for the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cake-making game for small children")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
The child picks a doll cake, a strawberry cake, a tree cake or a jelly cake
and makes it step by step, by touch or with the mouse: shopping, mixing,
filling the moulds, baking or freezing, creaming, decorating, and at the end
eating it bite by bite. Nothing can be failed, and the game needs no reading.

The game shows advertisements; links out of the game open only after a
question for adults.]=])
set(CPACK_PRE_BUILD_SCRIPTS ${_pkg_src}/deb_games.cmake)
include(CPack)
