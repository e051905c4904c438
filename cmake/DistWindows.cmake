# The Windows downloads, from a built Tarnvel.exe:
#   cmake -DTARNVEL_EXE=<Tarnvel.exe> [-DDIST_DIR=<folder>] [-DTARNVEL_VERSION=x.y.z] \
#         -P cmake/DistWindows.cmake
# writes <folder>/Tarnvel-<version>-win64.zip (Tarnvel.exe and README.txt)
# and <folder>/Tarnvel-<version>-win64-setup.exe (packaging/windows/Tarnvel.nsi,
# made with makensis). DIST_DIR defaults to dist/ in the source folder; the
# version to the one in the top-level CMakeLists.txt.
cmake_minimum_required(VERSION 3.21)
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

if(NOT DEFINED TARNVEL_EXE OR NOT EXISTS "${TARNVEL_EXE}")
    message(FATAL_ERROR "No Windows program at '${TARNVEL_EXE}': build it first (make windows), "
                        "or name it with TARNVEL_EXE (make dist-windows WINDOWS_EXE=<path>)")
endif()
get_filename_component(exe "${TARNVEL_EXE}" ABSOLUTE)

# The downloads say win64: refuse anything but a 64-bit (x86-64) Windows
# program. The PE header's offset is at 0x3C; its machine field follows the
# 4-byte signature.
file(READ "${exe}" mz LIMIT 2 HEX)
file(READ "${exe}" pe_offset OFFSET 60 LIMIT 4 HEX)
if(mz STREQUAL "4d5a")
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" pe_offset "${pe_offset}")
    math(EXPR machine_offset "0x${pe_offset} + 4")
    file(READ "${exe}" machine OFFSET ${machine_offset} LIMIT 2 HEX)
endif()
if(NOT mz STREQUAL "4d5a" OR NOT machine STREQUAL "6486")
    message(FATAL_ERROR "${exe} is not a 64-bit Windows program")
endif()

if(NOT DEFINED TARNVEL_VERSION)
    file(STRINGS ${source_dir}/CMakeLists.txt project_line REGEX "^project\\(Tarnvel VERSION ")
    string(REGEX MATCH "VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)" _ "${project_line}")
    set(TARNVEL_VERSION ${CMAKE_MATCH_1})
endif()
if(NOT TARNVEL_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "No x.y.z version: '${TARNVEL_VERSION}'")
endif()

if(NOT DEFINED DIST_DIR)
    set(DIST_DIR ${source_dir}/dist)
endif()
get_filename_component(dist "${DIST_DIR}" ABSOLUTE)
set(name Tarnvel-${TARNVEL_VERSION}-win64)
set(stage ${dist}/${name})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})

# The read-me with the licence text: the zip carries both in one file.
# CR LF, for Notepad and every other Windows editor.
file(READ ${source_dir}/LICENSE TARNVEL_LICENSE)
string(STRIP "${TARNVEL_LICENSE}" TARNVEL_LICENSE)
configure_file(${source_dir}/packaging/windows/README.txt.in ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(COPY_FILE "${exe}" ${stage}/Tarnvel.exe)

set(zip ${dist}/${name}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Tarnvel.exe README.txt
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Could not write ${zip}")
endif()
message(STATUS "Wrote ${zip}")

find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
    message(FATAL_ERROR "makensis not found: install nsis (WITH_WINDOWS=1 bash scripts/install-deps.sh)")
endif()
set(setup ${dist}/${name}-setup.exe)
file(REMOVE ${setup})
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD
                        -DVERSION=${TARNVEL_VERSION} -DEXE=${stage}/Tarnvel.exe
                        -DREADME=${stage}/README.txt -DICON=${source_dir}/resources/book.ico
                        -DOUTFILE=${setup} ${source_dir}/packaging/windows/Tarnvel.nsi
                RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${setup})
    message(FATAL_ERROR "makensis could not write ${setup}")
endif()
message(STATUS "Wrote ${setup}")
file(REMOVE_RECURSE ${stage})
