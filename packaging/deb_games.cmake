# Run by cpack on the files to be packaged (CPACK_PRE_BUILD_SCRIPTS): Debian keeps the programs
# of games in /usr/games, which a desktop session has on its PATH. The game finds its data there
# as in bin/: in /usr/share/cakegame, beside its own folder.
set(_usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${_usr}/bin/cakegame)
  message(FATAL_ERROR "deb_games.cmake: no ${_usr}/bin/cakegame to move")
endif()
file(MAKE_DIRECTORY ${_usr}/games)
file(RENAME ${_usr}/bin/cakegame ${_usr}/games/cakegame)
file(GLOB _left ${_usr}/bin/*)
if(NOT _left)
  file(REMOVE_RECURSE ${_usr}/bin)
endif()
