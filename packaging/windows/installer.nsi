; The dealer's installer for Windows (makensis; scripts/windows-installer.sh gives the defines):
;   RELEASE      the release number, as project() in CMakeLists.txt sets it
;   FILES        an include file that installs the deployed folder (scripts/windows-deploy.sh)
;   REMOVALS     an include file that deletes what FILES installed
;   SETTINGS     an include file that installs the installation settings where none are yet
;   SIZE_KB      the installed size in KiB
;   OUTFILE      the installer to write
;   SIGN_UNINSTALLER  a command that signs the file it is given in place (optional)
;
; Per user: into the dealer's own %LOCALAPPDATA%\Programs, with no administrator prompt, so that
; the updater can replace the client later with the dealer's own rights. /S installs silently,
; and "Uninstall.exe /S" (QuietUninstallString) removes it silently.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Velmora Ruv B2B"
!define PUBLISHER "Velmora Ruv"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmoraRuvB2B"
!define CLIENT "B2BClient.exe"

!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the dealer installed the release before.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"
; The uninstaller is written inside the installer: it is signed before it goes in.
!ifdef SIGN_UNINSTALLER
  !uninstfinalize '${SIGN_UNINSTALLER} "%1"'
!endif

VIProductVersion "${RELEASE}.0.0"
VIAddVersionKey /LANG=1055 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1055 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1055 "FileDescription" "${PRODUCT} kurulumu"
VIAddVersionKey /LANG=1055 "FileVersion" "${RELEASE}"
VIAddVersionKey /LANG=1055 "ProductVersion" "${RELEASE}"
VIAddVersionKey /LANG=1055 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "velmora-ruv-b2b.ico"
!define MUI_UNICON "velmora-ruv-b2b.ico"
!define MUI_ABORTWARNING
; The default welcome speaks of system files and restarts; this installer touches neither.
!define MUI_WELCOMEPAGE_TEXT "Bu sihirbaz ${PRODUCT} programını yalnızca sizin Windows kullanıcınız için, yönetici izni istemeden kuracaktır.$\r$\n$\r$\nKuruluma başlamadan önce açık olan ${PRODUCT} programını kapatın.$\r$\n$\r$\nDevam etmek için İleri düğmesine basın."
!define MUI_FINISHPAGE_RUN "$INSTDIR\${CLIENT}"
!define MUI_FINISHPAGE_RUN_TEXT "${PRODUCT} programını başlat"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Turkish"

; A running client keeps its program file mapped: Windows lets it be renamed then, but not
; written nor deleted, so the check is an attempt to open it for writing. The dealer closes the
; client and tries again; a silent run ends with exit code 2 instead of waiting.
!macro WaitForClosedClient
  ${If} ${FileExists} "$INSTDIR\${CLIENT}"
    retry:
    ClearErrors
    FileOpen $0 "$INSTDIR\${CLIENT}" a
    ${If} ${Errors}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} şu anda açık. Lütfen programı kapatıp Yeniden Dene düğmesine basın." \
        /SD IDCANCEL IDRETRY retry
      SetErrorLevel 2
      Abort "${PRODUCT} açık olduğu için işlem yapılmadı."
    ${EndIf}
    FileClose $0
  ${EndIf}
!macroend

Var FreshKey

Section "${PRODUCT}" Main
  SectionIn RO
  !insertmacro WaitForClosedClient
  SetOutPath "$INSTDIR"
  SetOverwrite on
  !include "${FILES}"
  ; The installation settings are the computer's: an upgrade keeps those installed before
  ; (b2b-admin.exe may have rewritten them here), a first installation takes the distributor's.
  ; The distributor's key arrives as the release machine wrote it and is sealed with this
  ; computer's data protection at once, as the client and b2b-admin.exe keep it on Windows.
  StrCpy $FreshKey 0
  ${IfNot} ${FileExists} "$INSTDIR\installation.key"
    StrCpy $FreshKey 1
  ${EndIf}
  SetOverwrite off
  !include "${SETTINGS}"
  SetOverwrite on
  ${If} $FreshKey == 1
  ${AndIf} ${FileExists} "$INSTDIR\installation.key"
    nsExec::ExecToLog '"$INSTDIR\b2b-admin.exe" --settings "$INSTDIR\installation.ini" adopt-key'
    Pop $0
    ${If} $0 != 0
      MessageBox MB_OK|MB_ICONSTOP \
        "Kurulum ayarlarının anahtarı bu bilgisayara alınamadı. Lütfen Velmora Ruv yetkilisi ile iletişime geçiniz." \
        /SD IDOK
      SetErrorLevel 3
    ${EndIf}
  ${EndIf}
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  SetShellVarContext current
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${CLIENT}" "" "$INSTDIR\velmora-ruv-b2b.ico" 0 \
    SW_SHOWNORMAL "" "${PRODUCT}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${RELEASE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora-ruv-b2b.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; What the program made for itself goes with it: the picture cache, the client's record of its
; update attempts, and what the updater leaves between updates (the previous release moved aside,
; and, should an updater have been stopped, its lock, half-written download and write probe).
; The dealer's own stays: Login.ini (the customer code, the remembered password, the chosen
; skin) and, outside this folder, the key that seals that password (%LOCALAPPDATA%\b2bclient)
; and every report the dealer saved. The folder goes once nothing of the dealer's is left in it.
Section "Uninstall"
  !insertmacro WaitForClosedClient
  !include "${REMOVALS}"
  Delete "$INSTDIR\installation.ini"
  Delete "$INSTDIR\installation.key"
  Delete "$INSTDIR\directory-ca.pem"
  Delete "$INSTDIR\UpdateAttempt.ini"
  Delete "$INSTDIR\${CLIENT}.dat"
  Delete "$INSTDIR\Update.lock"
  Delete "$INSTDIR\.${CLIENT}.*"
  Delete "$INSTDIR\.update-probe.*"
  RMDir /r "$INSTDIR\Temp"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
