; Per-user installer of the plug-in. Built by make-packages.sh, which passes
;   VERSION  the project version
;   VERSION4 the same as four numbers, for the version block
;   STAGE    the staged package tree (plugins/, languages/English/, guide, licence)
;   OUTFILE  the installer to write
; The plug-in goes into the host's plug-in folder, the English language pack
; into the host's language folder; both are chosen on a directory page, or
; on the command line: /LANGDIR=<language folder> and /D=<plug-in folder>
; (last). The guide, the licence and the uninstaller go into a "gwmessenger"
; folder beside the plug-in. The user's account settings (novell.ini, in the
; host's settings folder) are never touched.

Unicode true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | VERSION4 | STAGE | OUTFILE
  !error "make-packages.sh passes VERSION, VERSION4, STAGE and OUTFILE"
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "GroupWise Messenger plug-in"
!define REGKEY "Software\gwmessenger"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\gwmessenger"
!define EXTRAS "gwmessenger"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$APPDATA\Messaging\plugins"
InstallDirRegKey HKCU "${REGKEY}" "PluginDir"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Ostrevan"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2027 the plug-in's authors, MIT licence"

Var LangDir
Var PluginDir

!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"

!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the plug-in folder of your messaging client. The plug-in, gwmessenger.dll, is placed there."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_CUSTOMFUNCTION_PRE LanguagePagePre
!define MUI_DIRECTORYPAGE_VARIABLE $LangDir
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the folder of your messaging client's English language pack. The plug-in's texts (novell.xml) and dialogs (novell.dll) are placed there."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Language folder"
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The language folder that goes with a plug-in folder: languages\English
; beside it, as the host lays its folders out.
!macro DefaultLanguageDir plugins out
  ${GetParent} "${plugins}" ${out}
  StrCpy ${out} "${out}\languages\English"
!macroend

Function .onInit
  SetShellVarContext current
  ReadRegStr $LangDir HKCU "${REGKEY}" "LanguageDir"
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/LANGDIR=" $1
  ${IfNot} ${Errors}
    StrCpy $LangDir $1
  ${EndIf}
FunctionEnd

Function LanguagePagePre
  ${If} $LangDir == ""
    !insertmacro DefaultLanguageDir $INSTDIR $LangDir
  ${EndIf}
FunctionEnd

Section "Plug-in"
  ${If} $LangDir == ""
    !insertmacro DefaultLanguageDir $INSTDIR $LangDir
  ${EndIf}
  StrCpy $PluginDir $INSTDIR

  SetOutPath "$PluginDir"
  File "${STAGE}/plugins/gwmessenger.dll"
  SetOutPath "$LangDir"
  File "${STAGE}/languages/English/novell.xml"
  File "${STAGE}/languages/English/novell.dll"
  SetOutPath "$PluginDir\${EXTRAS}"
  File "${STAGE}/user-guide.md"
  File "${STAGE}/LICENSE.txt"
  WriteUninstaller "$PluginDir\${EXTRAS}\uninstall.exe"

  WriteRegStr HKCU "${REGKEY}" "PluginDir" "$PluginDir"
  WriteRegStr HKCU "${REGKEY}" "LanguageDir" "$LangDir"
  WriteRegStr HKCU "${REGKEY}" "Version" "${VERSION}"
  WriteRegStr HKCU "${UNINSTKEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTKEY}" "Publisher" "Ostrevan"
  WriteRegStr HKCU "${UNINSTKEY}" "InstallLocation" "$PluginDir"
  WriteRegStr HKCU "${UNINSTKEY}" "UninstallString" '"$PluginDir\${EXTRAS}\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTKEY}" "QuietUninstallString" '"$PluginDir\${EXTRAS}\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext current
  ; $INSTDIR is the uninstaller's own folder, "gwmessenger" beside the plug-in.
  ReadRegStr $PluginDir HKCU "${REGKEY}" "PluginDir"
  ${If} $PluginDir == ""
    ${GetParent} "$INSTDIR" $PluginDir
  ${EndIf}
  ReadRegStr $LangDir HKCU "${REGKEY}" "LanguageDir"
  ${If} $LangDir == ""
    !insertmacro DefaultLanguageDir $PluginDir $LangDir
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$PluginDir\gwmessenger.dll"
  Delete "$LangDir\novell.xml"
  Delete "$LangDir\novell.dll"
  Delete "$INSTDIR\user-guide.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTKEY}"
  DeleteRegKey HKCU "${REGKEY}"
  DetailPrint "Your account settings (novell.ini) are kept."
SectionEnd
