; vorn-setup.exe: installs vorn.scr into the system folder, where Windows lists screen savers.
;
; Built by scripts/package.sh as
;   makensis -DVORN_VERSION=0.1.0 -DVORN_SCR=/abs/vorn.scr -DVORN_OUT=/abs/vorn-setup.exe vorn-setup.nsi
; makensis works in this script's folder, so relative paths below start there.
;
; Command line of the installer:
;   /S          silent: installs without asking; leaves the current screen saver alone unless...
;   /SETSAVER   ...this is given too: then Vorn becomes the current screen saver
;               (without /S the page of choices offers it, ticked)
; Command line of the uninstaller (Apps & features, or uninstall.exe in its folder):
;   /S                silent
;   /REMOVESETTINGS   also delete the user's Vorn settings (HKCU\Screen Vorn), which stay
;                     otherwise (the page of choices offers it, unticked)
; The uninstaller clears the current screen-saver choice only while it still names vorn.scr.

Unicode true
; vorn.scr is a 64-bit program, and so is its installer: a 64-bit process sees the real
; System32 and the 64-bit registry without any redirection.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include Sections.nsh
!include FileFunc.nsh
!include x64.nsh
!include WinMessages.nsh

!ifndef VORN_VERSION
  !error "define VORN_VERSION (for example -DVORN_VERSION=0.1.0)"
!endif
!ifndef VORN_SCR
  !error "define VORN_SCR, the path of vorn.scr"
!endif
!ifndef VORN_OUT
  !define VORN_OUT "vorn-setup.exe"
!endif
!ifndef VORN_ICON
  !define VORN_ICON "../../src/platform/win32/vorn.ico"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorn"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Screen Vorn"

Name "Vorn"
Caption "Vorn screen saver ${VORN_VERSION} Setup"
OutFile "${VORN_OUT}"
Icon "${VORN_ICON}"
UninstallIcon "${VORN_ICON}"
; The saver itself goes to $SYSDIR; this folder holds only the uninstaller.
InstallDir "$PROGRAMFILES64\Vorn"
ShowInstDetails show
ShowUninstDetails show
XPStyle on
BrandingText "Vorn ${VORN_VERSION}"

VIProductVersion "${VORN_VERSION}.0"
VIAddVersionKey "ProductName" "Vorn"
VIAddVersionKey "ProductVersion" "${VORN_VERSION}"
VIAddVersionKey "FileVersion" "${VORN_VERSION}"
VIAddVersionKey "FileDescription" "Vorn screen saver Setup"
VIAddVersionKey "CompanyName" "The Vorn developers"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Vorn developers, MIT License"

LicenseData "../../LICENSE"
ComponentText "Vorn is installed into the system folder, where the screen-saver settings list it."

Page license
Page components
Page instfiles
UninstPage uninstConfirm
UninstPage components
UninstPage instfiles

Section "Vorn screen saver (vorn.scr)" SecSaver
  SectionIn RO
  SetRegView 64
  SetOutPath "$SYSDIR"
  File "/oname=vorn.scr" "${VORN_SCR}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vorn screen saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VORN_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Vorn developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\vorn.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$SYSDIR" "/M=vorn.scr /S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Make Vorn the current screen saver" SecSelect
  ; The choice is the user's own: HKCU of whoever runs Setup.
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\vorn.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  DetailPrint "Vorn is now the current screen saver."
  ; Tell running programs (the screen-saver settings among them) that the choice changed.
  SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=2000
SectionEnd

Function .onInit
  SetRegView 64
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Vorn needs a 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  ; Silent installs change the user's screen saver only when asked with /SETSAVER; the
  ; page of choices shows the offer ticked.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SETSAVER" $R1
  ${If} ${Errors}
  ${AndIf} ${Silent}
    !insertmacro UnselectSection ${SecSelect}
  ${EndIf}
FunctionEnd

Section "un.Vorn screen saver (vorn.scr)" UnSecSaver
  SectionIn RO
  SetRegView 64
  ; The current choice goes only while it still names this saver: another one the user
  ; picked since stays.
  ClearErrors
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${IfNot} ${Errors}
    ${GetFileName} "$0" $1
    ${If} $1 == "vorn.scr"
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      DetailPrint "Vorn is no longer the current screen saver."
      SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=2000
    ${EndIf}
  ${EndIf}
  ; A saver that is running right now keeps its file until the next restart.
  Delete /REBOOTOK "$SYSDIR\vorn.scr"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

Section /o "un.Also remove my Vorn settings" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DetailPrint "Your Vorn settings are removed."
SectionEnd

Function un.onInit
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
