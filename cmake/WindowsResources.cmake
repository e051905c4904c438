# The Windows program's resources (resources/windows/Tarnvel.rc): the book
# and keycaps icons, the suit pictures at one and two times their size,
# version information and the application manifest. The Windows build of
# the executable includes this file and calls
#   tarnvel_add_windows_resources(Tarnvel)
# The version comes from the top-level project() (x.y.z).
enable_language(RC)

get_filename_component(TARNVEL_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources ABSOLUTE)

# Compiles the resource script into <target> (pictures and icons are named
# as the program asks for them, see Tarnvel.rc) and gives its C++ sources
# TarnvelVersion.h.
function(tarnvel_add_windows_resources target)
    set(TARNVEL_VERSION ${CMAKE_PROJECT_VERSION})
    foreach(part MAJOR MINOR PATCH)
        set(TARNVEL_VERSION_${part} ${CMAKE_PROJECT_VERSION_${part}})
        if(NOT TARNVEL_VERSION_${part} MATCHES "^[0-9]+$")
            message(FATAL_ERROR "The project version must be x.y.z, not '${CMAKE_PROJECT_VERSION}'")
        endif()
    endforeach()

    set(source ${TARNVEL_RESOURCES_DIR}/windows)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
    configure_file(${source}/TarnvelVersion.h.in ${generated}/TarnvelVersion.h @ONLY)
    configure_file(${source}/Tarnvel.exe.manifest.in ${generated}/Tarnvel.exe.manifest @ONLY)

    set(pictures ${TARNVEL_RESOURCES_DIR}/book.ico ${TARNVEL_RESOURCES_DIR}/keycaps.ico)
    foreach(suit hearts diamonds clubs spades)
        list(APPEND pictures ${TARNVEL_RESOURCES_DIR}/${suit}.bmp ${TARNVEL_RESOURCES_DIR}/${suit}@2x.bmp)
    endforeach()

    set(script ${source}/Tarnvel.rc)
    target_sources(${target} PRIVATE ${script})
    # The script names its files without folders: they are found through
    # the include path. Its dependency scan sees only #include, so the
    # pictures and the manifest are named here.
    set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
        INCLUDE_DIRECTORIES "${TARNVEL_RESOURCES_DIR};${generated}"
        OBJECT_DEPENDS "${pictures};${generated}/Tarnvel.exe.manifest;${generated}/TarnvelVersion.h")
    target_include_directories(${target} PRIVATE ${generated})
endfunction()
