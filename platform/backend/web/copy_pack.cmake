# Copies a native build's runtime pack (PACK) into the site's data folder (OUT), following its
# links to the scenes, prefabs and build settings, and writes OUT/files.txt: one path a line,
# relative to OUT, that the page loads into the game's file system before the start.
# Run with cmake -DPACK=... -DOUT=... -P copy_pack.cmake.
if(NOT EXISTS "${PACK}/pictures.json")
  message(FATAL_ERROR "CAKE_WEB_PACK '${PACK}' is not a runtime pack (no pictures.json): build "
                      "the native game first (cmake --build build) or point CAKE_WEB_PACK at one")
endif()
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
file(GLOB_RECURSE files FOLLOW_SYMLINKS RELATIVE "${PACK}" "${PACK}/*")
list(SORT files)
set(listing "")
foreach(f ${files})
  get_filename_component(dir "${OUT}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${PACK}/${f}" "${OUT}/${f}")
  string(APPEND listing "${f}\n")
endforeach()
file(WRITE "${OUT}/files.txt" "${listing}")
list(LENGTH files count)
message(STATUS "web data: ${count} files from ${PACK}")
