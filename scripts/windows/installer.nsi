; Corvelle's Windows setup program, made by scripts/package-windows.sh with NSIS (makensis runs on Linux).
; A per-user install: no administrator, the program in the user's own programs folder, a Start-menu entry
; that starts it in Documents\Corvelle (where it keeps its 配置.ini, a folder the user can write and find),
; an uninstaller in the system's list of installed programs. The uninstaller removes exactly the files the
; setup laid down and leaves Documents\Corvelle, with the user's settings, alone.
;
; Defines handed in by the packaging script: VERSION, PAYLOAD (the folder to install), FILES and
; UNINSTALL_FILES (generated lists of what to lay down and take away), LICENSE_FILE, OUTFILE.
; The program is 64-bit, and so is its setup: it runs where the program runs, without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

!define PRODUCT "Corvelle"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvelle"

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} 安装"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Corvelle"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\corvelle.exe"
!define MUI_FINISHPAGE_RUN_TEXT "启动 Corvelle"
!define MUI_FINISHPAGE_RUN_FUNCTION StartInUserFolder
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function StartInUserFolder
  SetOutPath "$DOCUMENTS\Corvelle"
  Exec '"$INSTDIR\corvelle.exe"'
FunctionEnd

Section "Corvelle"
  !include "${FILES}"

  ; The program keeps 配置.ini in the folder it is started in: the Start-menu entry starts it in a folder
  ; of the user's own. CreateShortcut takes the current output folder as the entry's working folder.
  CreateDirectory "$DOCUMENTS\Corvelle"
  SetOutPath "$DOCUMENTS\Corvelle"
  CreateDirectory "$SMPROGRAMS\Corvelle"
  CreateShortcut "$SMPROGRAMS\Corvelle\Corvelle.lnk" "$INSTDIR\corvelle.exe" "" "$INSTDIR\corvelle.exe" 0
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Corvelle developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvelle.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "MIT License"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Corvelle\Corvelle.lnk"
  RMDir "$SMPROGRAMS\Corvelle"
  ; Only what the setup laid down: a 配置.ini or an export the user kept in the program's folder stays,
  ; and so does that folder then.
  !include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
