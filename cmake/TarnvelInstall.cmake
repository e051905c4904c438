# Install rules (make install, cmake --install): for one user, by default
# into ~/.local. The executable gets a folder of its own that the user can
# write, since it keeps its position file beside itself; the PATH command is
# a link to it. Layout: TarnvelLayout.cmake; the check that comes first:
# CheckInstallPrefix.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/TarnvelLayout.cmake)

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()

# Qt comes from the system's library folders: no run path to set.
set_target_properties(Tarnvel PROPERTIES INSTALL_RPATH "")
install(TARGETS Tarnvel RUNTIME DESTINATION ${TARNVEL_EXE_DIR})

# A relative link: the program finds its folder through the real executable
# (/proc/self/exe), and the prefix may be moved as a whole.
file(RELATIVE_PATH link_target ${CMAKE_INSTALL_PREFIX}/bin
     ${CMAKE_INSTALL_PREFIX}/${TARNVEL_EXE_DIR}/${TARNVEL_EXE_NAME})
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARNVEL_COMMAND}\")
    message(STATUS \"Installing: \${link} -> ${link_target}\")
    get_filename_component(link_dir \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${link_dir}\")
    file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${TARNVEL_COMMAND}\")
")

# The launcher entry starts the command by its full path: ~/.local/bin is not
# on every desktop session's PATH.
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake)

foreach(size IN LISTS TARNVEL_ICON_SIZES)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/tarnvel.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The AppStream description, with this version's release.
get_filename_component(metainfo_name ${TARNVEL_METAINFO} NAME)
get_filename_component(metainfo_dir ${TARNVEL_METAINFO} DIRECTORY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/tarnvel.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${metainfo_name} @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${metainfo_name} DESTINATION ${metainfo_dir})
