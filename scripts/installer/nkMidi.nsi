; The Windows installer of nkMidi: nkMidi.exe and nkCom.dll (64-bit) in the program folder,
; the 32-bit nkCom.dll for the other programs of the Nukalog network in its "32-bit" subfolder,
; a Start-menu entry, an optional start with Windows, and an uninstaller that leaves the
; user's configuration (the ini files in the common application data folder) in place.
;
; Built by scripts/build-installer.sh with:
;   makensis -DVERSION=1.3.0 -DPUBLISHER=<name> -DICON=<.ico> -DBUILD64=<64-bit build>
;            -DBUILD32=<32-bit build> -DOUTFILE=<exe>
; Silent use: setup.exe /S [/AUTOSTART]   and the registered quiet uninstall string
; ("Uninstall.exe" /S _?=<folder>), which waits for its result.
; A reinstall sets the start with Windows as chosen: silently by /AUTOSTART, interactively on
; the components page, which shows the start as it is set.
;
; A running nkMidi holds its files: setup and uninstall first ask it to end (nkSetupHelper.dll,
; tools/setup-helper) and wait for its files to be free. A program whose box waits for the user
; is not ended and stays as it is; when files stay in use, the interactive run asks Retry or
; Cancel; the silent one (and a Cancel) ends with exit code 3 and changes nothing. Every nkMidi
; that setup ended is started again afterwards, as its user and with its command line.

Unicode true
Target amd64-unicode

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "Sections.nsh"

!define PRODUCT "nkMidi"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\nkMidi"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; How long the running nkMidi are given to end, asked again while a box keeps one busy.
!define END_WAIT_MS 10000
; After they ended, how long their files are given to be free: 5 looks 200 ms apart.
!define FREE_WAIT_LOOKS 5
!define FREE_WAIT_STEP_MS 200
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

Icon "${ICON}"
UninstallIcon "${ICON}"
UninstallCaption "${PRODUCT} ${VERSION} Uninstall"

; The uninstaller is written from setup and carries the same version resource.
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup and uninstaller"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) ${PUBLISHER}"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro END_RUNNING_PROGRAM_FUNCTIONS UN
; The helper that ends the running nkMidi and starts them again, unpacked for this run.
Function ${UN}UnpackHelper
    InitPluginsDir
    File "/oname=$PLUGINSDIR\nkSetupHelper.dll" "${BUILD64}\tools\setup-helper\nkSetupHelper.dll"
FunctionEnd

; Starts again every nkMidi that this run ended; their user sees them back in the tray. The
; helper is let go afterwards (?u), so that the run's temporary folder can be removed.
Function ${UN}StartEndedPrograms
    System::Call "$PLUGINSDIR\nkSetupHelper.dll::nkStartEndedPrograms() i.R0 ?u"
    ${If} $R0 > 0
        DetailPrint "Started nkMidi again ($R0)."
    ${EndIf}
FunctionEnd

; The programs that this run ended stay ended (they were removed), and the helper is let go.
Function ${UN}ForgetEndedPrograms
    System::Call "$PLUGINSDIR\nkSetupHelper.dll::nkForgetEndedPrograms() ?u"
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

; Before any file is replaced or removed: the running nkMidi are asked to end and given a few
; seconds. A file still in use then is asked about (Retry or Cancel) or, silently, ends the
; run with EXIT_FILES_IN_USE; the installation stays as it was, and the programs that this run
; ended are started again.
Function ${UN}EndRunningProgram
    ${Do}
        Call ${UN}FindFileInUse
        ${If} $R0 == ""
            Return
        ${EndIf}
        DetailPrint "Asking nkMidi to end: $R0 is in use."
        StrCpy $R6 $INSTDIR
        System::Call "$PLUGINSDIR\nkSetupHelper.dll::nkEndPrograms(w R6, i ${END_WAIT_MS}) i.R5"
        ${ForEach} $R9 0 ${FREE_WAIT_LOOKS} + 1
            Call ${UN}FindFileInUse
            ${If} $R0 == ""
                Return
            ${EndIf}
            Sleep ${FREE_WAIT_STEP_MS}
        ${Next}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "nkMidi is still running, or another program uses $R0.$\r$\n$\r$\nEnd it, then choose Retry. Cancel leaves the installed nkMidi as it is." \
            /SD IDCANCEL IDRETRY retry
        DetailPrint "Stopped: $R0 is in use; nothing was changed."
        Call ${UN}StartEndedPrograms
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
    Call UnpackHelper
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
    ; Run in place, the uninstaller does the work itself, so that the caller gets its exit code
    ; (an uninstaller started without _?= hands the work to a copy and returns at once).
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    ; Set again below when chosen.
    DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
SectionEnd

; Chosen on the components page (which shows it as it is set) or given as /AUTOSTART.
Section /o "Start nkMidi with Windows" SecAutostart
    SetRegView 64
    WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\nkMidi.exe"'
SectionEnd

; Once the files are in place: the programs that setup ended run again.
Section "-Start ended programs"
    Call StartEndedPrograms
SectionEnd

; A run that stopped on an error (a file that could not be written) starts again what it ended.
Function .onInstFailed
    Call StartEndedPrograms
FunctionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    ; The start with Windows as it is set now, for the components page; a silent run sets it
    ; as /AUTOSTART says.
    ${If} ${Silent}
        ${GetParameters} $0
        ClearErrors
        ${GetOptions} $0 "/AUTOSTART" $1
        ${IfNot} ${Errors}
            !insertmacro SelectSection ${SecAutostart}
        ${EndIf}
    ${Else}
        SetRegView 64
        ClearErrors
        ReadRegStr $0 HKLM "${RUN_KEY}" "${PRODUCT}"
        ${IfNot} ${Errors}
            !insertmacro SelectSection ${SecAutostart}
        ${EndIf}
        SetRegView lastused
    ${EndIf}
FunctionEnd

; The copy that the uninstaller run in place leaves: it removes that uninstaller's file and the
; program folder as soon as the file is free (within 10 s), then ends; it goes itself at the next
; start of Windows.
Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVESELF" $1
    ${If} ${Errors}
        Return
    ${EndIf}
    ${ForEach} $1 1 100 + 1
        Delete "$INSTDIR\Uninstall.exe"
        ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
            ${Break}
        ${EndIf}
        Sleep 100
    ${Next}
    RMDir "$INSTDIR"
    Delete /REBOOTOK "$EXEPATH"
    Quit
FunctionEnd

Section "Uninstall"
    Call un.UnpackHelper
    Call un.EndRunningProgram
    Call un.ForgetEndedPrograms
    SetRegView 64
    SetShellVarContext all
    Delete "$INSTDIR\nkMidi.exe"
    Delete "$INSTDIR\nkCom.dll"
    Delete "$INSTDIR\32-bit\nkCom.dll"
    RMDir "$INSTDIR\32-bit"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; Run in place (_?=), the uninstaller cannot remove its own file: a copy of it in the
    ; temporary folder removes it and the folder once this run has ended (un.onInit).
    ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
        GetTempFileName $0
        Delete $0
        CopyFiles /SILENT "$INSTDIR\Uninstall.exe" "$0.exe"
        Exec '"$0.exe" /S /REMOVESELF _?=$INSTDIR'
    ${EndIf}

    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"

    DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The configuration in the common application data folder (Nukalog\cfg) is the user's:
    ; it stays for a later installation.
SectionEnd
