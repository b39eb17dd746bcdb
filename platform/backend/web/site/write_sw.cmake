# Writes the site's service worker from sw.js.in, once everything else of the site is in place:
#   cmake -DSITE=<site folder> -DTEMPLATE=<sw.js.in> -P write_sw.cmake
# The worker lists every file of the site (but itself) and carries a build id made from their
# names and contents, so that any change to the site gives a new worker and a new cache. The file
# is rewritten only when it changes, so an unchanged build leaves the browser nothing to update.
cmake_minimum_required(VERSION 3.20)
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "write_sw.cmake needs -DSITE=... and -DTEMPLATE=...")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# Left out: hidden files and what a host keeps beside the site, never fetched by the game.
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(FILTER files EXCLUDE REGEX "\\.(br|gz|map)$")
list(SORT files)
if(NOT "index.html" IN_LIST files)
  message(FATAL_ERROR "write_sw.cmake: ${SITE} has no index.html")
endif()

set(digests "")
set(listing "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND digests "${f} ${sum}\n")
  # The names go into the script as quoted strings: a name with a quote or a line break is
  # refused rather than written unescaped (the data has none).
  if(f MATCHES "['\"\n\r\t]")
    message(FATAL_ERROR "write_sw.cmake: a file name the worker cannot list: ${f}")
  endif()
  string(APPEND listing "  '${f}',\n")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING ${all} 0 16 CAKE_BUILD_ID)
string(REGEX REPLACE ",\n$" "," CAKE_SITE_FILES "${listing}")
string(REGEX REPLACE "\n$" "" CAKE_SITE_FILES "${CAKE_SITE_FILES}")

configure_file(${TEMPLATE} ${SITE}/sw.js.new @ONLY)
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
list(LENGTH files count)
message(STATUS "Service worker: build ${CAKE_BUILD_ID}, ${count} files")
