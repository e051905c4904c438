# The settings file's text rules (INI lines, integer text): plain standard C++,
# no Qt. Included by src/settings/CMakeLists.txt and by the fuzz project, which
# builds it with its own instrumentation.
add_library(tarnvel_settings_text STATIC
    ${CMAKE_CURRENT_LIST_DIR}/IntegerText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IntegerText.h
    ${CMAKE_CURRENT_LIST_DIR}/ProfileEncoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileEncoding.h
    ${CMAKE_CURRENT_LIST_DIR}/ProfileText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileText.h
)
# Included as "settings/<file>.h".
target_include_directories(tarnvel_settings_text PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
