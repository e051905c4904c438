# Where an install puts each file, relative to the prefix. Read by the
# install rules and by the uninstall script, so both name the same files.
set(TARNVEL_EXE_DIR lib/tarnvel)
set(TARNVEL_EXE_NAME Tarnvel)
set(TARNVEL_COMMAND bin/tarnvel)
set(TARNVEL_DESKTOP_ENTRY share/applications/tarnvel.desktop)
set(TARNVEL_ICON_SIZES 16 32 48 64 128 256)
# What software centres show of the program (AppStream), named by its
# component id as AppStream asks (the id is in the file too).
set(TARNVEL_METAINFO_ID io.github.tarnvel.Tarnvel)
set(TARNVEL_METAINFO share/metainfo/${TARNVEL_METAINFO_ID}.metainfo.xml)
# The position file the program writes beside its executable: the user's
# data, never installed and never removed.
set(TARNVEL_SETTINGS_FILE Tarnvel.ini)

set(TARNVEL_INSTALLED_FILES
    ${TARNVEL_EXE_DIR}/${TARNVEL_EXE_NAME}
    ${TARNVEL_COMMAND}
    ${TARNVEL_DESKTOP_ENTRY}
    ${TARNVEL_METAINFO})
foreach(size IN LISTS TARNVEL_ICON_SIZES)
    list(APPEND TARNVEL_INSTALLED_FILES share/icons/hicolor/${size}x${size}/apps/tarnvel.png)
endforeach()
