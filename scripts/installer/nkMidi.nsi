; The Windows installer of nkMidi: nkMidi.exe and nkCom.dll (64-bit) in the program folder,
; the 32-bit nkCom.dll for the other programs of the Nukalog network in its "32-bit" subfolder,
; a Start-menu entry, an optional start with Windows, and an uninstaller that leaves the
; user's configuration (the ini files in the common application data folder) in place.
;
; Built by scripts/build-installer.sh with:
;   makensis -DVERSION=1.3.0 -DBUILD64=<64-bit build> -DBUILD32=<32-bit build> -DOUTFILE=<exe>
; Silent use: setup.exe /S [/AUTOSTART]   and   Uninstall.exe /S
;
; A running nkMidi holds its files: setup and uninstall first ask it to end as the tray menu's
; Exit does and wait for its files to be free. When they stay in use, the interactive run asks
; Retry or Cancel; the silent one (and a Cancel) ends with exit code 3 and changes nothing.

Unicode true
Target amd64-unicode

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "WinMessages.nsh"

!define PRODUCT "nkMidi"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\nkMidi"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; nkMidi's main window: a dialog ("#32770") titled "nkMidi" that holds the library version line
; (control 1044), to which the tray menu's Exit sends the command 32779.
!define MAIN_WINDOW_CLASS "#32770"
!define MAIN_WINDOW_CONTROL 1044
!define EXIT_COMMAND 32779
; How long a running nkMidi is given to end: 50 looks 200 ms apart.
!define END_WAIT_LOOKS 50
!define END_WAIT_STEP_MS 200
; The exit code of a run that stopped because nkMidi (or another program) still held a file.
!define EXIT_FILES_IN_USE 3
; CreateFileW's values for the look at a file.
!define GENERIC_WRITE 0x40000000
!define FILE_SHARE_ALL 7
!define OPEN_EXISTING 3
!define INVALID_HANDLE_VALUE -1
!define ERROR_FILE_NOT_FOUND 2
!define ERROR_PATH_NOT_FOUND 3

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; A file that cannot be written stops the run instead of being skipped, so that no old
; nkMidi.exe stays behind a run that reports success.
AllowSkipFiles off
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

!macro END_RUNNING_PROGRAM_FUNCTIONS UN
; Posts the Exit command to the main window of every running nkMidi.
Function ${UN}AskProgramsToExit
    StrCpy $0 0
    ${Do}
        FindWindow $0 "${MAIN_WINDOW_CLASS}" "${PRODUCT}" "" $0
        ${If} $0 = 0
            ${Break}
        ${EndIf}
        GetDlgItem $1 $0 ${MAIN_WINDOW_CONTROL}
        ${If} $1 <> 0
            System::Call "user32::PostMessage(p r0, i ${WM_COMMAND}, p ${EXIT_COMMAND}, p 0)"
        ${EndIf}
    ${Loop}
FunctionEnd

; $R0: the first file of the installation that a running program holds, or empty when none
; ($R1 to $R4 are its own).
; A running program's file cannot be opened for writing, whatever the others' share mode; a
; missing file (error 2 or 3) is in nobody's use.
Function ${UN}FindFileInUse
    StrCpy $R0 ""
    ${ForEach} $R1 1 3 + 1
        ${Select} $R1
        ${Case} 1
            StrCpy $R2 "$INSTDIR\nkMidi.exe"
        ${Case} 2
            StrCpy $R2 "$INSTDIR\nkCom.dll"
        ${CaseElse}
            StrCpy $R2 "$INSTDIR\32-bit\nkCom.dll"
        ${EndSelect}
        System::Call "kernel32::CreateFileW(w R2, i ${GENERIC_WRITE}, i ${FILE_SHARE_ALL}, p 0, i ${OPEN_EXISTING}, i 0, p 0) p.R3 ?e"
        Pop $R4
        ${If} $R3 P<> ${INVALID_HANDLE_VALUE}
            System::Call "kernel32::CloseHandle(p R3)"
        ${ElseIf} $R4 <> ${ERROR_FILE_NOT_FOUND}
        ${AndIf} $R4 <> ${ERROR_PATH_NOT_FOUND}
            StrCpy $R0 $R2
            ${Break}
        ${EndIf}
    ${Next}
FunctionEnd

; Before any file is replaced or removed: a running nkMidi is asked to end and given a few
; seconds. A file still in use then is asked about (Retry or Cancel) or, silently, ends the
; run with EXIT_FILES_IN_USE; the installation stays as it was.
Function ${UN}EndRunningProgram
    ${Do}
        Call ${UN}FindFileInUse
        ${If} $R0 == ""
            Return
        ${EndIf}
        DetailPrint "Asking nkMidi to end: $R0 is in use."
        Call ${UN}AskProgramsToExit
        ${ForEach} $R9 1 ${END_WAIT_LOOKS} + 1
            Sleep ${END_WAIT_STEP_MS}
            Call ${UN}FindFileInUse
            ${If} $R0 == ""
                Return
            ${EndIf}
        ${Next}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "nkMidi is still running, or another program uses $R0.$\r$\n$\r$\nEnd it, then choose Retry. Cancel leaves the installed nkMidi as it is." \
            /SD IDCANCEL IDRETRY retry
        DetailPrint "Stopped: $R0 is in use; nothing was changed."
        SetErrorLevel ${EXIT_FILES_IN_USE}
        Quit
    retry:
    ${Loop}
FunctionEnd
!macroend
!insertmacro END_RUNNING_PROGRAM_FUNCTIONS ""
!insertmacro END_RUNNING_PROGRAM_FUNCTIONS "un."

Section "nkMidi and nkCom.dll" SecProgram
    SectionIn RO
    Call EndRunningProgram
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
    Call un.EndRunningProgram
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
