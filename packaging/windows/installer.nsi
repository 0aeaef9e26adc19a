; The Windows installer of notarex実行ツール (NSIS 3, 64-bit stubs), built by
; cmake/Installer.cmake from the files of the portable folder. makensis gets:
;   NOTAREX_VERSION    the version (5.0.3)      NOTAREX_VERSION4  the same in four parts
;   NOTAREX_FILES      the generated list of the files (macros NOTAREX_INSTALL_FILES and
;                      NOTAREX_UNINSTALL_FILES)
;   NOTAREX_ICON       the program's .ico       NOTAREX_OUTFILE   the setup.exe to write
;
; Per user (default, no administrator rights): %LOCALAPPDATA%\Programs\notarex-runner,
; the Uninstall key under HKCU. All users (/ALLUSERS or the first page; elevates):
; %ProgramFiles%\notarex-runner, HKLM. /CURRENTUSER picks the per-user install; /S is
; silent; /D=<folder> (last) sets the folder. An earlier installation of the same kind is
; uninstalled first (its settings file stays), and its folder is reused.
; Shortcuts: Start menu folder (program, guide, uninstaller), desktop (a section, on by
; default) and Send To, all with the program's icon. A per-user install writes the
; settings file beside the program when there is none, naming the installed notarex.exe
; and the user's Music folder; an upgrade or a reinstall keeps the file that is there.
; The uninstaller removes what the installer wrote, every folder it made and, unless the
; kept settings file is there, the program's folder; it keeps the settings file unless
; its removal is ticked.

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT_NAME "notarex実行ツール"
!define PRODUCT_KEY "notarex-runner"
!define PUBLISHER "notarex runner"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_KEY}"
!define PROGRAM_EXE "notarex-runner.exe"
!define SETTINGS_FILE "notarex-runner.ini"
!define START_MENU_FOLDER "${PRODUCT_NAME}"
!define SHORTCUT_PROGRAM "${PRODUCT_NAME}.lnk"
!define SHORTCUT_GUIDE "${PRODUCT_NAME} ヘルプ.lnk"
!define SHORTCUT_UNINSTALL "${PRODUCT_NAME} のアンインストール.lnk"

!include "${NOTAREX_FILES}"

Name "${PRODUCT_NAME}"
OutFile "${NOTAREX_OUTFILE}"
; NOTAREX_SIGN_SCRIPT (given when signing is on): the script that signs the uninstaller
; before it is packed into the installer.
!ifdef NOTAREX_SIGN_SCRIPT
  !uninstfinalize 'bash "${NOTAREX_SIGN_SCRIPT}" "%1"' = 0
!endif
BrandingText "${PRODUCT_NAME} ${NOTAREX_VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${NOTAREX_ICON}"
!define MUI_UNICON "${NOTAREX_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

Var AllUsers       ; 1: for all users (Program Files, HKLM)
Var ModeGiven      ; 1: the kind was given on the command line (or by the elevation)
Var FolderGiven    ; 1: /D= gave the folder
Var RadioUser
Var RadioAll

Page custom InstallModePage InstallModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

; The confirmation page's label before the folder: NSIS's Japanese "アンインストール元:"
; is cut under Wine's Japanese fonts.
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION $(UnLocation)
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; English first: the language for every system language but Japanese.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString ModeTitle ${LANG_ENGLISH} "Installation type"
LangString ModeTitle ${LANG_JAPANESE} "インストールの種類"
LangString ModeSubtitle ${LANG_ENGLISH} "Choose who may use ${PRODUCT_NAME}."
LangString ModeSubtitle ${LANG_JAPANESE} "${PRODUCT_NAME} を使うユーザーを選んでください。"
LangString ModeUser ${LANG_ENGLISH} "Only for me (no administrator rights needed)"
LangString ModeUser ${LANG_JAPANESE} "自分だけ (管理者の権限は不要)"
LangString ModeAll ${LANG_ENGLISH} "For all users of this computer (Program Files; administrator rights needed)"
LangString ModeAll ${LANG_JAPANESE} "このコンピューターのすべてのユーザー (Program Files、管理者の権限が必要)"
LangString ElevationFailed ${LANG_ENGLISH} "The installer could not be started with administrator rights."
LangString ElevationFailed ${LANG_JAPANESE} "管理者の権限でインストーラーを起動できませんでした。"
LangString SecProgram ${LANG_ENGLISH} "${PRODUCT_NAME} (Start menu, Send To)"
LangString SecProgram ${LANG_JAPANESE} "${PRODUCT_NAME} (スタート メニュー、送る)"
LangString SecDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString SecDesktop ${LANG_JAPANESE} "デスクトップのショートカット"
LangString UnLocation ${LANG_ENGLISH} "Uninstalling from:"
LangString UnLocation ${LANG_JAPANESE} "フォルダ:"
; The install button of the components page: NSIS's "インストール(&I)" is wider than the
; button under Wine's Japanese fonts; half-width letters fit, as NSIS's own uninstall
; button has them ("ｱﾝｲﾝｽﾄｰﾙ(&U)").
LangString ^InstallBtn ${LANG_JAPANESE} "ｲﾝｽﾄｰﾙ(&I)"
LangString UnSecProgram ${LANG_ENGLISH} "${PRODUCT_NAME}"
LangString UnSecProgram ${LANG_JAPANESE} "${PRODUCT_NAME}"
LangString UnSecSettings ${LANG_ENGLISH} "Also remove my settings (${SETTINGS_FILE})"
LangString UnSecSettings ${LANG_JAPANESE} "設定ファイル (${SETTINGS_FILE}) も削除する"

VIProductVersion "${NOTAREX_VERSION4}"
VIFileVersion "${NOTAREX_VERSION4}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${NOTAREX_VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${NOTAREX_VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${PRODUCT_NAME} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${NOTAREX_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${NOTAREX_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT_NAME} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

; The shell folders, the registry root and (unless /D= gave it) the folder of the kind
; of installation in $AllUsers. An earlier installation of that kind keeps its folder.
Function ApplyShellFolders
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Function ApplyInstallMode
  Call ApplyShellFolders
  ${If} $FolderGiven != 1
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${ElseIf} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT_KEY}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT_KEY}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; Starts this installer again with administrator rights for all users and ends this one;
; stays when the elevation is refused.
Function ElevateForAllUsers
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    Return
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ExecShell "runas" "$EXEPATH" "/ALLUSERS $1"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP $(ElevationFailed) /SD IDOK
    Abort
  ${EndIf}
  Quit
FunctionEnd

Function .onInit
  StrCpy $AllUsers 0
  StrCpy $ModeGiven 0
  StrCpy $FolderGiven 0
  ${If} $INSTDIR != ""
    StrCpy $FolderGiven 1
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    StrCpy $ModeGiven 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
    StrCpy $ModeGiven 1
  ${EndIf}
  ${If} $AllUsers == 1
    Call ElevateForAllUsers
  ${EndIf}
  Call ApplyInstallMode
FunctionEnd

Function InstallModePage
  ${If} $ModeGiven == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT $(ModeTitle) $(ModeSubtitle)
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 14u $(ModeUser)
  Pop $RadioUser
  ${NSD_CreateRadioButton} 0 32u 100% 14u $(ModeAll)
  Pop $RadioAll
  ${If} $AllUsers == 1
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioUser
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallModePageLeave
  ${NSD_GetState} $RadioAll $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
    Call ElevateForAllUsers
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call ApplyInstallMode
FunctionEnd

; The settings file of a per-user install, when nothing bears its name beside the program
; yet: the program then converts at once, with the installed notarex.exe, into the user's
; Music folder (else the profile folder), as the per-user settings of an all-users install
; do. Written as the program writes it: in the system's ANSI code page (FileWrite), CR LF,
; the program's sections and keys in its order, with the defaults of the keys that the
; program would write, but the window's height and width, which follow the screen and
; its fonts: the first close adds them at their places. A path that the code page cannot
; hold (read back, it differs) leaves no file: the first start then asks for the converter.
Function WriteFirstSettings
  ${If} $AllUsers == 1
  ${OrIf} ${FileExists} "$INSTDIR\${SETTINGS_FILE}"
    Return
  ${EndIf}
  SetShellVarContext current
  StrCpy $R2 "$MUSIC"
  ${If} $R2 == ""
  ${OrIfNot} ${FileExists} "$R2\*.*"
    StrCpy $R2 "$PROFILE"
  ${EndIf}
  Call ApplyShellFolders
  StrCpy $R0 "[Software]$\r$\nVersion=503$\r$\n$\r$\n[Window]$\r$\nTop=100$\r$\nLeft=100$\r$\n$\r$\n"
  StrCpy $R0 "$R0[Setting]$\r$\nOutputFolder=$R2\$\r$\nnotarexPath=$INSTDIR\notarex.exe$\r$\n"
  StrCpy $R0 "$R0StayOnTop=0$\r$\nAutoClose=1$\r$\nIconCnv=1$\r$\nScale=0$\r$\n$\r$\n"
  ClearErrors
  FileOpen $R1 "$INSTDIR\${SETTINGS_FILE}" w
  ${If} ${Errors}
    Return
  ${EndIf}
  FileWrite $R1 $R0
  FileClose $R1
  StrCpy $R3 ""
  ClearErrors
  FileOpen $R1 "$INSTDIR\${SETTINGS_FILE}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $R1 $R4
      ${If} ${Errors}
        ${Break}
      ${EndIf}
      StrCpy $R3 "$R3$R4"
    ${Loop}
    FileClose $R1
  ${EndIf}
  ${If} $R3 S== $R0
    DetailPrint "$INSTDIR\${SETTINGS_FILE}: notarexPath=$INSTDIR\notarex.exe, OutputFolder=$R2\"
  ${Else}
    Delete "$INSTDIR\${SETTINGS_FILE}"
  ${EndIf}
FunctionEnd

; An earlier installation in the folder: its uninstaller, run in place and silently,
; removes its files, shortcuts and key and keeps the settings file.
Function RemoveEarlierInstallation
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    DetailPrint "$INSTDIR\uninstall.exe /S"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    Delete "$INSTDIR\uninstall.exe"
  ${EndIf}
FunctionEnd

Section "$(SecProgram)" SecProgram
  SectionIn RO
  Call RemoveEarlierInstallation
  !insertmacro NOTAREX_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  Call WriteFirstSettings

  CreateDirectory "$SMPROGRAMS\${START_MENU_FOLDER}"
  CreateShortcut "$SMPROGRAMS\${START_MENU_FOLDER}\${SHORTCUT_PROGRAM}" \
    "$INSTDIR\${PROGRAM_EXE}" "" "$INSTDIR\${PROGRAM_EXE}" 0
  CreateShortcut "$SMPROGRAMS\${START_MENU_FOLDER}\${SHORTCUT_GUIDE}" \
    "$INSTDIR\notarex-runner.html" "" "$INSTDIR\${PROGRAM_EXE}" 0
  CreateShortcut "$SMPROGRAMS\${START_MENU_FOLDER}\${SHORTCUT_UNINSTALL}" \
    "$INSTDIR\uninstall.exe" "" "$INSTDIR\uninstall.exe" 0
  ; Send To is the user's own, for either kind of installation.
  SetShellVarContext current
  CreateShortcut "$SENDTO\${SHORTCUT_PROGRAM}" "$INSTDIR\${PROGRAM_EXE}" "" \
    "$INSTDIR\${PROGRAM_EXE}" 0
  Call ApplyShellFolders
SectionEnd

Section "$(SecDesktop)" SecDesktop
  CreateShortcut "$DESKTOP\${SHORTCUT_PROGRAM}" "$INSTDIR\${PROGRAM_EXE}" "" \
    "$INSTDIR\${PROGRAM_EXE}" 0
SectionEnd

Section "-Apps and features"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${NOTAREX_VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_EXE},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller: the kind of installation is the one whose key names this folder.
Function un.onInit
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  Call un.ApplyShellFolders
FunctionEnd

Function un.ApplyShellFolders
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "un.$(UnSecProgram)" UnSecProgram
  SectionIn RO
  !insertmacro NOTAREX_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${START_MENU_FOLDER}\${SHORTCUT_PROGRAM}"
  Delete "$SMPROGRAMS\${START_MENU_FOLDER}\${SHORTCUT_GUIDE}"
  Delete "$SMPROGRAMS\${START_MENU_FOLDER}\${SHORTCUT_UNINSTALL}"
  RMDir "$SMPROGRAMS\${START_MENU_FOLDER}"
  Delete "$DESKTOP\${SHORTCUT_PROGRAM}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  SetShellVarContext current
  Delete "$SENDTO\${SHORTCUT_PROGRAM}"
  Call un.ApplyShellFolders
SectionEnd

; The settings file lives beside the program when the folder is the user's, else in the
; user's %APPDATA%\notarex-runner.
Section /o "un.$(UnSecSettings)" UnSecSettings
  Delete "$INSTDIR\${SETTINGS_FILE}"
  SetShellVarContext current
  Delete "$APPDATA\${PRODUCT_KEY}\${SETTINGS_FILE}"
  RMDir "$APPDATA\${PRODUCT_KEY}"
  Call un.ApplyShellFolders
SectionEnd

Section "-un.Folder"
  RMDir "$INSTDIR"
SectionEnd
