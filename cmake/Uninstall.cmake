# Removes what an install put under a prefix, and keeps the user's position
# file (and with it the executable's folder) where it is:
#   cmake -DCMAKE_INSTALL_PREFIX=<prefix> -P cmake/Uninstall.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TarnvelLayout.cmake)

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(file IN LISTS TARNVEL_INSTALLED_FILES)
    # IS_SYMLINK too: EXISTS follows a link, and the command's link points to
    # the executable, which may be gone already.
    if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
        message(STATUS "Removing: ${root}/${file}")
        file(REMOVE "${root}/${file}")
    endif()
endforeach()

set(exe_dir "${root}/${TARNVEL_EXE_DIR}")
if(EXISTS "${exe_dir}/${TARNVEL_SETTINGS_FILE}")
    message(STATUS "Kept: ${exe_dir}/${TARNVEL_SETTINGS_FILE} (your window position; \
delete it yourself if you no longer want it)")
elseif(IS_DIRECTORY "${exe_dir}")
    file(GLOB left "${exe_dir}/*")
    if(NOT left)
        file(REMOVE_RECURSE "${exe_dir}")
    endif()
endif()
