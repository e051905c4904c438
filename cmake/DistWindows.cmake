# The Windows downloads, from a built Tarnvel.exe:
#   cmake -DTARNVEL_EXE=<Tarnvel.exe> [-DDIST_DIR=<folder>] [-DTARNVEL_VERSION=x.y.z] \
#         -P cmake/DistWindows.cmake
# writes <folder>/Tarnvel-<version>-win64.zip (Tarnvel.exe and README.txt),
# <folder>/Tarnvel-<version>-win64-setup.exe (packaging/windows/Tarnvel.nsi,
# made with makensis) and <folder>/SHA256SUMS for both (`sha256sum -c`
# checks them). DIST_DIR defaults to dist/ in the source folder; the
# version to the one in the top-level CMakeLists.txt.
#
# The same Tarnvel.exe gives the same zip and setup, byte for byte: every
# file carries one time, SOURCE_DATE_EPOCH (from the environment, else the
# commit's date, else, in a source tarball, the date of its files), and the
# zip is written by packaging/windows/stamp_and_zip.py (needs python3).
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

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT epoch)
        # git archive gives every file the commit's time.
        file(TIMESTAMP ${source_dir}/CMakeLists.txt epoch "%s" UTC)
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '${epoch}'")
endif()

find_program(PYTHON3 NAMES python3 python)
if(NOT PYTHON3)
    message(FATAL_ERROR "python3 not found: it writes the zip")
endif()
set(zip ${dist}/${name}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${PYTHON3} ${source_dir}/packaging/windows/stamp_and_zip.py
                        ${zip} ${epoch} ${stage} Tarnvel.exe README.txt
                RESULT_VARIABLE failed)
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

# In the format of sha256sum, the zip before the setup.
set(sums "")
foreach(download ${zip} ${setup})
    file(SHA256 ${download} hash)
    get_filename_component(download_name ${download} NAME)
    string(APPEND sums "${hash}  ${download_name}\n")
endforeach()
file(WRITE ${dist}/SHA256SUMS "${sums}")
message(STATUS "Wrote ${dist}/SHA256SUMS")
