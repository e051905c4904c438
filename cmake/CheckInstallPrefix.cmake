# Refuses an install the user could not run properly: the program saves its
# window position beside its executable, and a failed save keeps the window
# open, so the executable's folder must be one the user who runs the program
# can write. Runs first in `cmake --install` and alone, before anything is
# built, in `make install`:
#   cmake -DCMAKE_INSTALL_PREFIX=<prefix> -P cmake/CheckInstallPrefix.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TarnvelLayout.cmake)

set(exe_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TARNVEL_EXE_DIR}")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)

set(how_to "Install as the user who will run Tarnvel, without sudo: `make install` puts it \
in ~/.local (the command ~/.local/bin/tarnvel), or `make install PREFIX=<folder>` in a \
folder of your own.")

function(refuse why)
    message(FATAL_ERROR "Tarnvel was not installed: ${why}\n"
                        "Tarnvel saves its window position in ${TARNVEL_SETTINGS_FILE} beside \
its executable; where it cannot write that file, closing the window fails with an error \
every time.\n${how_to}")
endfunction()

# Under sudo the files would belong to root, and the user could not write
# beside them.
if(uid STREQUAL "0" AND DEFINED ENV{SUDO_USER} AND NOT "$ENV{SUDO_USER}" STREQUAL "root")
    refuse("`sudo make install` would install files owned by root that $ENV{SUDO_USER} cannot write.")
endif()

# The nearest folder that already exists on the way to the executable's
# folder: the install creates the rest, owned by this user.
set(existing "${exe_dir}")
while(NOT EXISTS "${existing}")
    get_filename_component(existing "${existing}" DIRECTORY)
endwhile()
if(NOT IS_DIRECTORY "${existing}")
    refuse("${existing} is a file, not a folder.")
endif()

execute_process(COMMAND test -w "${existing}" -a -x "${existing}" RESULT_VARIABLE not_writable)
if(not_writable)
    refuse("${existing} cannot be written by ${user}.")
endif()

# Root can write anywhere, but what root installs into another user's folder
# belongs to root, and that user could not write beside it.
if(uid STREQUAL "0")
    execute_process(COMMAND stat -c %U "${existing}" OUTPUT_VARIABLE owner
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT owner STREQUAL "root")
        refuse("${existing} belongs to ${owner}, who could not write the files root installs there.")
    endif()
endif()
