# A second build of the Windows program from the same source, later and in
# a folder of another name and depth, with the same build type, and the
# downloads of both (cmake/DistWindows.cmake): Tarnvel.exe, the zip and the
# setup must be the same bytes, and each SHA256SUMS must hold its own
# downloads' hashes.
#   cmake -DSOURCE_DIR=<source> -DBUILT_EXE=<the first build's Tarnvel.exe>
#         -DWORK_DIR=<folder> -DVERSION=x.y.z -DBUILD_TYPE=<type>
#         [-DGENERATOR=<generator>] [-DTOOLCHAIN=<toolchain file>]
#         -P tests/windows/reproducible_downloads.cmake
# Without a toolchain file the compilers on the PATH build (MSYS2 on Windows).
cmake_minimum_required(VERSION 3.21)

foreach(required SOURCE_DIR BUILT_EXE WORK_DIR VERSION BUILD_TYPE)
    if(NOT ${required})
        message(FATAL_ERROR "Define ${required} (see the top of this file)")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "Failed (${failed}): ${command}")
    endif()
endfunction()

set(name Tarnvel-${VERSION}-win64)
set(first ${WORK_DIR}/first)
set(second ${WORK_DIR}/second-one/build)
file(REMOVE_RECURSE ${WORK_DIR})

set(configure -S ${SOURCE_DIR} -B ${second} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DBUILD_TESTING=OFF)
if(GENERATOR)
    list(APPEND configure -G ${GENERATOR})
endif()
if(TOOLCHAIN)
    list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run(${CMAKE_COMMAND} ${configure})
run(${CMAKE_COMMAND} --build ${second} --target Tarnvel -j 2)
file(MAKE_DIRECTORY ${first}/src)
file(COPY_FILE ${BUILT_EXE} ${first}/src/Tarnvel.exe)

foreach(build ${first} ${second})
    run(${CMAKE_COMMAND} -DTARNVEL_EXE=${build}/src/Tarnvel.exe -DDIST_DIR=${build}/dist
        -DTARNVEL_VERSION=${VERSION} -P ${SOURCE_DIR}/cmake/DistWindows.cmake)
    # SHA256SUMS: the zip and the setup, each with its hash, nothing else.
    file(SHA256 ${build}/dist/${name}.zip zip_hash)
    file(SHA256 ${build}/dist/${name}-setup.exe setup_hash)
    file(READ ${build}/dist/SHA256SUMS sums)
    set(expected "${zip_hash}  ${name}.zip\n${setup_hash}  ${name}-setup.exe\n")
    if(NOT sums STREQUAL expected)
        message(FATAL_ERROR "${build}/dist/SHA256SUMS is\n${sums}\nnot\n${expected}")
    endif()
endforeach()

set(differing)
foreach(download src/Tarnvel.exe dist/${name}.zip dist/${name}-setup.exe)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/${download} ${second}/${download}
                    RESULT_VARIABLE differs)
    if(differs)
        list(APPEND differing ${download})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "Two builds of one source differ in: ${differing} "
                        "(${first} and ${second}, kept to be compared)")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "Two builds gave the same Tarnvel.exe, zip and setup")
