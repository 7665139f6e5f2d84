; The Windows installer of nkMidi: nkMidi.exe and nkCom.dll (64-bit) in the program folder,
; the 32-bit nkCom.dll for the other programs of the Nukalog network in its "32-bit" subfolder,
; a Start-menu entry, an optional start with Windows, and an uninstaller that leaves the
; user's configuration (the ini files in the common application data folder) in place.
;
; Built by scripts/build-installer.sh with:
;   makensis -DVERSION=1.3.0 -DBUILD64=<64-bit build> -DBUILD32=<32-bit build> -DOUTFILE=<exe>
; Silent use: setup.exe /S [/AUTOSTART]   and   Uninstall.exe /S

Unicode true
Target amd64-unicode

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "nkMidi"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\nkMidi"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The nkMidi authors"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "nkMidi and nkCom.dll" SecProgram
    SectionIn RO
    SetRegView 64
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${BUILD64}\nkMidi\app\win\nkMidi.exe"
    File "${BUILD64}\nkCom\nkCom.dll"
    ; The 32-bit library is the one the network's 32-bit programs load, beside themselves.
    SetOutPath "$INSTDIR\32-bit"
    File "${BUILD32}\nkCom\nkCom.dll"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\nkMidi.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\nkMidi.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Off unless chosen on the components page or given as /AUTOSTART.
Section /o "Start nkMidi with Windows" SecAutostart
    SetRegView 64
    WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\nkMidi.exe"'
SectionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART" $1
    ${IfNot} ${Errors}
        SectionGetFlags ${SecAutostart} $1
        IntOp $1 $1 | ${SF_SELECTED}
        SectionSetFlags ${SecAutostart} $1
    ${EndIf}
FunctionEnd

Section "Uninstall"
    SetRegView 64
    SetShellVarContext all
    Delete "$INSTDIR\nkMidi.exe"
    Delete "$INSTDIR\nkCom.dll"
    Delete "$INSTDIR\32-bit\nkCom.dll"
    RMDir "$INSTDIR\32-bit"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"

    DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The configuration in the common application data folder (Nukalog\cfg) is the user's:
    ; it stays for a later installation.
SectionEnd
