# Where an install puts each file, relative to the prefix. Read by the
# install rules and by the uninstall script, so both name the same files.
set(TARNVEL_EXE_DIR lib/tarnvel)
set(TARNVEL_EXE_NAME Tarnvel)
set(TARNVEL_COMMAND bin/tarnvel)
set(TARNVEL_DESKTOP_ENTRY share/applications/tarnvel.desktop)
set(TARNVEL_ICON_SIZES 16 32 48 64 128 256)
# The position file the program writes beside its executable: the user's
# data, never installed and never removed.
set(TARNVEL_SETTINGS_FILE Tarnvel.ini)

set(TARNVEL_INSTALLED_FILES
    ${TARNVEL_EXE_DIR}/${TARNVEL_EXE_NAME}
    ${TARNVEL_COMMAND}
    ${TARNVEL_DESKTOP_ENTRY})
foreach(size IN LISTS TARNVEL_ICON_SIZES)
    list(APPEND TARNVEL_INSTALLED_FILES share/icons/hicolor/${size}x${size}/apps/tarnvel.png)
endforeach()
