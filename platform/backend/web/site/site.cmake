# The installable, offline part of the web site: the web app manifest, its icons (drawn from the
# game's own icon, packaging/cakegame.svg) and the service worker. Included by the web branch of
# the top CMakeLists.txt:
#
#   include(platform/backend/web/site/site.cmake)
#   cake_web_site_offline(SITE <site folder> AFTER <targets that write into the site>)
#
# The worker is written last (target `site_worker`, after the AFTER targets), since its build id
# and file list are taken from the finished site.
set(_cake_site_src ${CMAKE_CURRENT_LIST_DIR})

function(cake_web_site_offline)
  cmake_parse_arguments(ARG "" "SITE" "AFTER" ${ARGN})
  if(NOT ARG_SITE)
    message(FATAL_ERROR "cake_web_site_offline: SITE is required")
  endif()
  # A host program, also under emcmake (whose find root is the sysroot).
  find_program(CAKE_WEB_RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH REQUIRED)

  set(icons_src ${CMAKE_CURRENT_BINARY_DIR}/web-icons)
  set(outputs ${ARG_SITE}/manifest.webmanifest)
  add_custom_command(
    OUTPUT ${ARG_SITE}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_cake_site_src}/manifest.webmanifest
            ${ARG_SITE}/manifest.webmanifest
    DEPENDS ${_cake_site_src}/manifest.webmanifest
    VERBATIM)
  # The maskable icon draws the plain one inside it by name, so both sit side by side first.
  add_custom_command(
    OUTPUT ${icons_src}/cakegame.svg ${icons_src}/icon-maskable.svg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icons_src}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/packaging/cakegame.svg
            ${icons_src}/cakegame.svg
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_cake_site_src}/icon-maskable.svg
            ${icons_src}/icon-maskable.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/cakegame.svg ${_cake_site_src}/icon-maskable.svg
    VERBATIM)
  foreach(size 192 512)
    foreach(kind icon icon-maskable)
      set(png ${ARG_SITE}/icons/${kind}-${size}.png)
      set(svg ${icons_src}/cakegame.svg)
      if(kind STREQUAL "icon-maskable")
        set(svg ${icons_src}/icon-maskable.svg)
      endif()
      add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_SITE}/icons
        COMMAND ${CAKE_WEB_RSVG_CONVERT} --format=png --width=${size} --height=${size}
                --output=${png} ${svg}
        DEPENDS ${icons_src}/cakegame.svg ${icons_src}/icon-maskable.svg
        COMMENT "Web icon ${kind} ${size}x${size}"
        VERBATIM)
      list(APPEND outputs ${png})
    endforeach()
  endforeach()
  add_custom_target(site_install_parts ALL DEPENDS ${outputs})

  add_custom_target(
    site_worker ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${ARG_SITE} -DTEMPLATE=${_cake_site_src}/sw.js.in -P
            ${_cake_site_src}/write_sw.cmake
    COMMENT "Service worker for the site"
    VERBATIM)
  add_dependencies(site_worker site_install_parts ${ARG_AFTER})
endfunction()
