; The VELKO installer for Windows: for the current user, without
; administrator rights, in German; /S installs silently (for tests and
; administrators). makensis gets VERSION, STAGE (the folder holding velko.exe
; and everything beside it) and OUTFILE with /D.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VELKO"

Name "VELKO ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\VELKO"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "VELKO ${VERSION}"

!define MUI_FINISHPAGE_RUN "$INSTDIR\velko.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--benutzerordner"
!define MUI_FINISHPAGE_RUN_TEXT "VELKO jetzt starten"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Section "VELKO" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; The printouts live in the user's own VELKO folder in Documents, made by
    ; the program on its first start from the files in data\.
    CreateDirectory "$SMPROGRAMS\VELKO"
    CreateShortcut "$SMPROGRAMS\VELKO\VELKO.lnk" "$INSTDIR\velko.exe" "--benutzerordner" \
        "$INSTDIR\velko.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "VELKO"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velko.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Verknüpfung auf dem Desktop" SecDesktop
    CreateShortcut "$DESKTOP\VELKO.lnk" "$INSTDIR\velko.exe" "--benutzerordner" \
        "$INSTDIR\velko.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Das Programm mit allem, was es braucht."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "Eine Verknüpfung zu VELKO auf dem Desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Only what the installer put there: the user's VELKO folder with its
; printouts and settings stays.
Section "Uninstall"
    Delete "$DESKTOP\VELKO.lnk"
    Delete "$SMPROGRAMS\VELKO\VELKO.lnk"
    RMDir "$SMPROGRAMS\VELKO"
    Delete "$INSTDIR\velko.exe"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\qt.conf"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\translations"
    RMDir /r "$INSTDIR\data"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
