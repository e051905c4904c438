# Part of an install (cmake_install.cmake includes it): writes the launcher
# entry with the full path of the installed command, known only now, since
# `cmake --install --prefix` may name another prefix than the build's.
include(${CMAKE_CURRENT_LIST_DIR}/TarnvelLayout.cmake)

set(command "${CMAKE_INSTALL_PREFIX}/${TARNVEL_COMMAND}")
# Exec quoting (freedesktop.org Desktop Entry rules): inside double quotes, " ` $ \ take a
# backslash; the value is then a string, whose own escape doubles every
# backslash; and % stands for itself as %%.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" command "${command}")
string(REPLACE "\\" "\\\\" command "${command}")
string(REPLACE "%" "%%" command "${command}")
set(TARNVEL_EXEC "\"${command}\"")

# Written in place, not in the build folder: installs into several prefixes
# may run at once.
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TARNVEL_DESKTOP_ENTRY}")
message(STATUS "Installing: ${entry}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/tarnvel.desktop.in "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${TARNVEL_DESKTOP_ENTRY}")
