# Runs at install time, when the final prefix is known (`cmake --install --prefix P` changes it
# after configuration), and writes the files that name installed programs by absolute path: the
# desktop entries, the file managers' actions and the progress server's activation file. The
# caller sets VELMORA_DATA_DIR, VELMORA_STAGING_DIR, VELMORA_WITH_MAIN and PELLORIN_BUS_NAME.
# DESTDIR is added by file(INSTALL) only, so the paths written inside the files never carry it.

set(_prefix "${CMAKE_INSTALL_PREFIX}")
# Files are configured under a folder of their own per destination, so installs into different
# places at the same time (the tests run several) never hand each other their files.
string(MD5 _destination "$ENV{DESTDIR}|${_prefix}")
set(VELMORA_STAGING_DIR "${VELMORA_STAGING_DIR}/${_destination}")

# D-Bus splits Exec= like a shell; quote a path that needs it.
function(_velmora_exec_word path out)
  if(path MATCHES "^[A-Za-z0-9/._+=:,-]+$")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    string(REPLACE "\\" "\\\\" path "${path}")
    string(REPLACE "\"" "\\\"" path "${path}")
    string(REPLACE "$" "\\$" path "${path}")
    string(REPLACE "`" "\\`" path "${path}")
    set(${out} "\"${path}\"" PARENT_SCOPE)
  endif()
endfunction()

# A desktop entry (and every action file read like one) splits Exec= the same way, after two more
# rules: the key file's own escapes are undone first, so each backslash is doubled once more, and
# "%" starts a field code, so a literal one is written "%%". GLib looks for the program named
# first before it undoes the "%%" and drops an entry whose program it cannot find, so a path
# with a "%" is handed to env, which is found.
function(_velmora_desktop_exec_word path out)
  _velmora_exec_word("${path}" word)
  string(REPLACE "\\" "\\\\" word "${word}")
  if(word MATCHES "%")
    string(REPLACE "%" "%%" word "env ${word}")
  endif()
  set(${out} "${word}" PARENT_SCOPE)
endfunction()

# configure_file fills in @VELMORA_EXEC@ and whatever else the caller set for the template. The
# staged name may have a folder in front; the installed file takes its last part.
function(_velmora_install_configured template name destination)
  configure_file("${VELMORA_DATA_DIR}/${template}" "${VELMORA_STAGING_DIR}/${name}" @ONLY)
  file(INSTALL "${VELMORA_STAGING_DIR}/${name}" DESTINATION "${_prefix}/${destination}"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

_velmora_desktop_exec_word("${_prefix}/bin/velmora-tools" VELMORA_EXEC)
_velmora_install_configured(velmora-tools.desktop.in velmora-tools.desktop share/applications)
_velmora_exec_word("${_prefix}/bin/pellorin" VELMORA_EXEC)
_velmora_install_configured(org.velmora.Pellorin.service.in ${PELLORIN_BUS_NAME}.service
  share/dbus-1/services)

if(VELMORA_WITH_MAIN)
  # Every way in from the desktop goes through the launcher, so velmora always finds its files
  # in the user's own folder.
  _velmora_desktop_exec_word("${_prefix}/libexec/velmora/velmora-launch" VELMORA_EXEC)
  _velmora_install_configured(velmora.desktop.in velmora.desktop share/applications)

  # The two context-menu actions, each in the form every file manager reads. Encryption is
  # offered on any file and folder; decryption on ".jmw" files and folders (a folder's tree is
  # decrypted whole). Where a file manager knows that every file is an
  # "application/octet-stream" (KDE's, Nemo), that names any file; the file-manager action
  # format names everything "all/all", and Thunar offers an entry without types for everything.
  set(_encrypt_name "Encrypt with Velmora")
  set(_encrypt_name_zh "加密")
  set(_encrypt_types "application/octet-stream;inode/directory;")
  set(_encrypt_action_types "all/all;")
  set(_encrypt_thunar_types "")
  set(_decrypt_name "Decrypt with Velmora")
  set(_decrypt_name_zh "解密")
  set(_decrypt_types "application/x-velmora-jmw;inode/directory;")
  set(_decrypt_action_types "${_decrypt_types}")
  set(_decrypt_thunar_types "MimeType=${_decrypt_types}")
  foreach(_action encrypt decrypt)
    set(ACTION_ID "${_action}")
    set(ACTION_NAME "${_${_action}_name}")
    set(ACTION_NAME_ZH "${_${_action}_name_zh}")
    set(ACTION_TYPES "${_${_action}_types}")
    set(ACTION_FILE_MANAGER_TYPES "${_${_action}_action_types}")
    set(ACTION_THUNAR_TYPES "${_${_action}_thunar_types}")
    set(_file velmora-${_action})
    _velmora_install_configured(actions/kde-service-menu.desktop.in kio/${_file}.desktop
      share/kio/servicemenus)
    _velmora_install_configured(actions/file-manager-action.desktop.in
      file-manager/${_file}.desktop share/file-manager/actions)
    _velmora_install_configured(actions/thunar-send-to.desktop.in thunar/${_file}.desktop
      share/Thunar/sendto)
    _velmora_install_configured(actions/nemo.nemo_action.in nemo/${_file}.nemo_action
      share/nemo/actions)
  endforeach()
endif()
