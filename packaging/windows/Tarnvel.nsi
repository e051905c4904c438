; Tarnvel's installer for 64-bit Windows, for the current user only:
;   makensis -DVERSION=x.y.z -DEXE=<Tarnvel.exe> -DREADME=<README.txt> \
;            -DICON=<book.ico> -DOUTFILE=<setup.exe> Tarnvel.nsi
; (cmake/DistWindows.cmake runs it). Installs into
; %LOCALAPPDATA%\Programs\Tarnvel without administrator rights: the program
; saves its position in Tarnvel.ini beside itself, so its folder must be the
; user's. Adds a Start-menu shortcut and an entry in the user's installed
; programs; the uninstaller removes exactly what was installed and keeps
; Tarnvel.ini. /S installs or uninstalls silently.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | EXE | README | ICON | OUTFILE
  !error "Define VERSION, EXE, README, ICON and OUTFILE (see the top of this file)"
!endif

!include FileFunc.nsh

!define PROGRAM "Tarnvel"
!define PUBLISHER "The Tarnvel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM}"

Name "${PROGRAM} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${PROGRAM}"
; An update goes where the first install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PROGRAM}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PROGRAM} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tarnvel"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "/oname=Tarnvel.exe" "${EXE}"
    File "/oname=README.txt" "${README}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${PROGRAM}.lnk" "$INSTDIR\Tarnvel.exe" "" "$INSTDIR\Tarnvel.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PROGRAM}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tarnvel.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Windows' list of programs reads it.
    ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${PROGRAM}.lnk"
    Delete "$INSTDIR\Tarnvel.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\Uninstall.exe"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; Removed only when empty: Tarnvel.ini, the saved window position, is
    ; the user's and stays.
    RMDir "$INSTDIR"
    IfFileExists "$INSTDIR\Tarnvel.ini" 0 +2
        DetailPrint "Kept $INSTDIR\Tarnvel.ini (your window position; delete it yourself if you no longer want it)"
SectionEnd
