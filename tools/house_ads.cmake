# The bundled house-ad sample: the catalogues (assets/house-ads/*.plist), the remote settings
# and the pictures of the sample games, drawn as SVG in assets/house-ads/art and rasterised with
# rsvg-convert, all into ${CMAKE_BINARY_DIR}/pack/house-ads/ with the `assets` target.
# The game reads them through its download path (file: addresses; "{pack}" in the catalogues
# stands for the pack folder, see ads/FetchAdsData.hpp).
#
# Pictures made from each game's three drawings:
#   <game>-land-int.png 1280x720, <game>-port-int.png 720x1280   (interstitial)
#   <game>-land-splash.png 640x360, <game>-port-splash.png 360x640 (splash)
#   <game>-banner.png 640x100                                     (banner, both orientations)
# Included by the top CMakeLists.txt after tools/assets.cmake.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _house_root)
set(_house_src ${_house_root}/assets/house-ads)
set(_house_out ${CMAKE_BINARY_DIR}/pack/house-ads)

find_program(CAKE_RSVG_CONVERT rsvg-convert)
if(NOT CAKE_RSVG_CONVERT)
  message(WARNING "rsvg-convert not found: the house-ad sample pictures are not made")
endif()

set(_house_outputs)
file(GLOB _house_texts CONFIGURE_DEPENDS ${_house_src}/*.plist ${_house_src}/*.json)
foreach(src ${_house_texts})
  get_filename_component(name ${src} NAME)
  add_custom_command(
    OUTPUT ${_house_out}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_house_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${_house_out}/${name}
    DEPENDS ${src}
    COMMENT "House-ad sample: ${name}"
    VERBATIM)
  list(APPEND _house_outputs ${_house_out}/${name})
endforeach()

# One picture from one drawing at a given size.
function(_house_picture svg png width height)
  add_custom_command(
    OUTPUT ${_house_out}/${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_house_out}
    COMMAND ${CAKE_RSVG_CONVERT} --format=png --width=${width} --height=${height}
            --output=${_house_out}/${png} ${_house_src}/art/${svg}
    DEPENDS ${_house_src}/art/${svg}
    COMMENT "House-ad sample: ${png}"
    VERBATIM)
  set(_house_outputs ${_house_outputs} ${_house_out}/${png} PARENT_SCOPE)
endfunction()

if(CAKE_RSVG_CONVERT)
  foreach(game bubblebakery puddingpals cookiecastle)
    _house_picture(${game}-land.svg ${game}-land-int.png 1280 720)
    _house_picture(${game}-port.svg ${game}-port-int.png 720 1280)
    _house_picture(${game}-land.svg ${game}-land-splash.png 640 360)
    _house_picture(${game}-port.svg ${game}-port-splash.png 360 640)
    _house_picture(${game}-banner.svg ${game}-banner.png 640 100)
  endforeach()
endif()

add_custom_target(house_ads DEPENDS ${_house_outputs})
if(TARGET assets)
  add_dependencies(assets house_ads)
endif()

# The house-ad tests read the sample from the pack; their target is made after this file.
function(_house_ads_test_depends)
  if(TARGET houseads_tests)
    add_dependencies(houseads_tests assets)
  endif()
endfunction()
cmake_language(DEFER CALL _house_ads_test_depends)
