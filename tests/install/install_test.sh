#!/usr/bin/env bash
# Installs the built suite into temporary folders and checks it as a user and a distribution
# would meet it:
# - staged under DESTDIR with prefix /usr as a package is built: the layout, the manual pages
#   compressed as Debian keeps them, the desktop entries and the file managers' actions
#   (desktop-file-validate), the AppStream description (appstreamcli), the ".jmw" file type and
#   its default program as xdg-mime finds them, and no file that names the staging folder;
# - under a plain prefix where the programs run: a file round trip with velmora-cli, pellorin
#   started by a private session bus from the installed activation file, and velmora started
#   with a path through its launcher;
# - under a prefix with a space, a "%" and a "$" in its name: the desktop files, and the launcher
#   reached directly and through the desktop entry, with a stand-in velmora that writes down
#   where it was started and with what;
# - the registration script, given the build folder as an absolute and as a relative path.
# A check whose tool is missing is skipped with a line that says so; scripts/setup.sh installs
# them all.
# Usage: install_test.sh <build folder> <source folder> <1 when velmora is built, else 0>
set -euo pipefail
build="$1"; source="$2"; with_main="$3"

tmp="$(mktemp -d)"
session=""
cleanup() {
  # Nothing started from this folder may outlive the test: a session started with velmora below
  # is ended here, and pellorin ends by itself once its bus has gone.
  [ -z "$session" ] || kill -TERM -- "-$session" 2>/dev/null || true
  local deadline=$((SECONDS + 5))
  while pgrep -f "^$tmp/prefix/bin/(pellorin|velmora)" >/dev/null; do
    [ "$SECONDS" -ge "$deadline" ] && { echo "FAIL: a program outlived the test" >&2; break; }
    sleep 0.1
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
skip() { echo "SKIP: $*" >&2; }
have() { command -v "$1" >/dev/null; }
check_file() { [ -f "$1" ] || fail "missing $1"; }
check_program() { [ -x "$1" ] && [ -f "$1" ] || fail "missing program $1"; }
expect_line() {  # file, exact line
  [ -f "$1" ] && grep -qxF -- "$2" "$1" || fail "$1 lacks the line: $2"
}
validate_entry() {
  if have desktop-file-validate; then
    desktop-file-validate "$1" || fail "$1 does not validate"
  fi
}
have desktop-file-validate || skip "desktop-file-validate is not installed: entries not validated"

# --- Staged as a package: prefix /usr under DESTDIR --------------------------------------------
stage="$tmp/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$tmp/install-stage.log"
usr="$stage/usr"
programs=(velmora-cli pellorin velmora-tools)
entries=(velmora-tools)
if [ "$with_main" = 1 ]; then
  programs+=(velmora)
  entries+=(velmora)
  check_program "$usr/libexec/velmora/velmora-launch"
fi
for p in "${programs[@]}"; do check_program "$usr/bin/$p"; done
check_file "$usr/share/icons/hicolor/scalable/apps/velmora.svg"
check_file "$usr/share/icons/hicolor/scalable/mimetypes/application-x-velmora-jmw.svg"
check_file "$usr/share/mime/packages/velmora.xml"
check_file "$usr/share/velmora/Help.lib"
cmp -s "$usr/share/velmora/Help.lib" "$build/help/Help.lib" || fail "installed Help.lib differs"
# The copyright and the changelog belong to the Debian package only.
[ ! -e "$usr/share/doc" ] || fail "a plain install carries the package's share/doc"

# A manual page for every program, compressed as Debian keeps them: gzip at its most, without
# the source's name or time in the header (flags byte and time bytes zero, XFL byte 2).
for p in "${programs[@]}"; do
  page="$usr/share/man/man1/$p.1.gz"
  check_file "$page"
  [ -f "$page" ] || continue
  gzip -t "$page" || fail "$page is not a whole gzip file"
  [ "$(od -An -tx1 -j3 -N6 "$page" | tr -d ' \n')" = 000000000002 ] ||
    fail "$page is not compressed with gzip -9n"
  if have man; then
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
      fail "man cannot show $page"
    [ -z "$warnings" ] || fail "$page: $warnings"
  fi
done
have man || skip "man is not installed: manual pages not rendered"
if find "$usr/share/man" -name '*.1' | grep -q .; then fail "an uncompressed manual page"; fi

# Desktop entries, and every action file that is a desktop entry, pass the validator. The Nemo
# actions and the file-manager actions (Type=Action) are formats of their own that it does not
# know. Every one of them starts the installed launcher on the one path chosen.
for e in "${entries[@]}"; do
  entry="$usr/share/applications/$e.desktop"
  check_file "$entry"
  [ -f "$entry" ] || continue
  validate_entry "$entry"
  grep -qx 'Icon=velmora' "$entry" || fail "$e.desktop names another icon"
done
expect_line "$usr/share/applications/velmora-tools.desktop" "Exec=/usr/bin/velmora-tools"
launch=/usr/libexec/velmora/velmora-launch
if [ "$with_main" = 1 ]; then
  entry="$usr/share/applications/velmora.desktop"
  expect_line "$entry" "Exec=$launch %f"
  expect_line "$entry" \
    "MimeType=application/x-velmora-jmw;inode/directory;application/octet-stream;"
  for action in encrypt decrypt; do
    for f in kio/servicemenus/velmora-$action.desktop Thunar/sendto/velmora-$action.desktop \
      file-manager/actions/velmora-$action.desktop nemo/actions/velmora-$action.nemo_action; do
      file="$usr/share/$f"
      check_file "$file"
      case "$f" in
        nemo/*) expect_line "$file" "Exec=$launch %F" ;;
        *) expect_line "$file" "Exec=$launch %f" ;;
      esac
      case "$f" in
        kio/* | Thunar/*) validate_entry "$file" ;;
      esac
    done
  done
fi
service="$usr/share/dbus-1/services/org.velmora.Pellorin.service"
expect_line "$service" "Name=org.velmora.Pellorin"
expect_line "$service" "Exec=/usr/bin/pellorin"
if grep -rqF "$stage" "$usr/share"; then fail "an installed file names the staging folder"; fi

# The AppStream description: valid offline, naming the entry and the type installed here.
if [ "$with_main" = 1 ]; then
  metainfo="$usr/share/metainfo/org.velmora.Velmora.metainfo.xml"
  check_file "$metainfo"
  if have appstreamcli; then
    appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
      fail "appstreamcli rejects the metainfo: $(cat "$tmp/appstream.log")"
  else
    skip "appstreamcli is not installed: the metainfo was not validated"
  fi
  grep -qF '<launchable type="desktop-id">velmora.desktop</launchable>' "$metainfo" ||
    fail "the metainfo names another desktop entry"
  grep -qF '<mediatype>application/x-velmora-jmw</mediatype>' "$metainfo" ||
    fail "the metainfo names another file type"
fi

# The ".jmw" type as a desktop finds it: xdg-mime the generic way (no desktop named), over this
# installation's MIME and desktop databases alone, built as the package's triggers build them.
# GIO, which GNOME and most file managers ask, must agree; it also reads the case rules that
# the mimetype program behind xdg-mime passes over. Files of random bytes, as encrypted files
# are; the first three names differ in case only.
if [ "$with_main" != 1 ]; then
  :
elif ! have xdg-mime || ! have update-mime-database || ! have update-desktop-database; then
  skip "xdg-mime, update-mime-database or update-desktop-database is not installed"
elif ! have mimetype; then
  skip "mimetype (libfile-mimeinfo-perl) is not installed: xdg-mime would ask file(1)"
else
  update-mime-database "$usr/share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
  update-desktop-database "$usr/share/applications"
  mkdir -p "$tmp/mime-files" "$tmp/xdg-empty"
  xdg_here() {
    env -i PATH="$PATH" HOME="$tmp/xdg-empty" XDG_DATA_HOME="$tmp/xdg-empty" \
      XDG_DATA_DIRS="$usr/share" XDG_CONFIG_HOME="$tmp/xdg-empty" \
      XDG_CONFIG_DIRS="$tmp/xdg-empty" xdg-mime "$@"
  }
  gio_here() {
    env -i PATH="$PATH" HOME="$tmp/xdg-empty" XDG_DATA_HOME="$tmp/xdg-empty" \
      XDG_DATA_DIRS="$usr/share" gio info -a standard::content-type "$1" |
      sed -n 's/^ *standard::content-type: //p'
  }
  have gio || skip "gio is not installed: file types asked of xdg-mime only"
  while read -r name expected; do
    file="$tmp/mime-files/$name"
    head -c 300 /dev/urandom >"$file"
    for reader in xdg-mime gio; do
      case "$reader" in
        xdg-mime) got=$(xdg_here query filetype "$file" 2>&1) || true ;;
        gio) have gio || continue; got=$(gio_here "$file" 2>&1) || true ;;
      esac
      if [ "$expected" = ours ]; then
        [ "$got" = application/x-velmora-jmw ] || fail "$reader calls $name '$got'"
      elif [ "$got" = application/x-velmora-jmw ]; then
        fail "$reader calls $name a .jmw file"
      fi
    done
  done <<'CASES'
report.doc.jmw ours
DATA.JMW ours
Plan.Jmw ours
report.jmw.txt other
jmw other
CASES
  got=$(xdg_here query default application/x-velmora-jmw 2>&1) || true
  [ "$got" = velmora.desktop ] || fail "the default program for .jmw files is '$got'"
fi

# --- Under a plain prefix, run what was installed -----------------------------------------------
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install-prefix.log"
expect_line "$prefix/share/dbus-1/services/org.velmora.Pellorin.service" "Exec=$prefix/bin/pellorin"

# velmora-cli: a file past the progress threshold comes back byte for byte.
mkdir -p "$tmp/files/out" "$tmp/files/back"
head -c 700001 /dev/urandom >"$tmp/files/data.bin"
export XDG_STATE_HOME="$tmp/state"
echo "install test" | "$prefix/bin/velmora-cli" encrypt -q --password-stdin \
  -o "$tmp/files/out" "$tmp/files/data.bin" || fail "velmora-cli encrypt failed"
echo "install test" | "$prefix/bin/velmora-cli" decrypt -q --password-stdin \
  -o "$tmp/files/back" "$tmp/files/out/data.bin.jmw" || fail "velmora-cli decrypt failed"
cmp -s "$tmp/files/data.bin" "$tmp/files/back/data.bin" || fail "velmora-cli round trip differs"

# pellorin: a private session bus that knows only the installed activation file starts it.
mkdir -p "$tmp/empty-data-home"
activation=$(
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$tmp/empty-data-home" \
    XDG_DATA_DIRS="$prefix/share" QT_QPA_PLATFORM=offscreen \
    dbus-run-session -- sh -c '
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.StartServiceByName string:org.velmora.Pellorin uint32:0 >/dev/null
      pid=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
        string:org.velmora.Pellorin | awk "{print \$2}")
      echo "exe $(readlink "/proc/$pid/exe")"
      dbus-send --session --print-reply=literal --dest=org.velmora.Pellorin /Class1 \
        org.velmora.Vesk._Class1.CFhz
    ' 2>&1
) || true
grep -qxF "exe $prefix/bin/pellorin" <<<"$activation" ||
  fail "the bus did not start the installed pellorin: $activation"
grep -qE 'int32 -?[0-9]+' <<<"$activation" || fail "the installed pellorin did not answer: $activation"

# velmora started as a file manager starts it: through the launcher, with a path and no session
# bus. The launcher starts a bus, which activates the installed pellorin; velmora's start-up
# leaves its settings and generator files in the user's folder, and it keeps running with its
# window open until it is ended here.
if [ "$with_main" = 1 ]; then
  folder="$tmp/launch-home/velmora"
  mkdir -m 700 "$tmp/runtime"
  (cd "$tmp/files" && exec setsid env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$tmp/runtime" \
    XDG_DATA_HOME="$tmp/launch-home" QT_QPA_PLATFORM=offscreen \
    "$prefix/libexec/velmora/velmora-launch" out/data.bin.jmw >"$tmp/velmora.log" 2>&1) &
  session=$!
  deadline=$((SECONDS + 20))
  until [ -f "$folder/Shezhi.lib" ] && [ -f "$folder/ZGDcsh.lib" ]; do
    [ "$SECONDS" -lt "$deadline" ] && kill -0 "$session" 2>/dev/null || break
    sleep 0.2
  done
  sleep 1
  if [ -f "$folder/Shezhi.lib" ] && [ -f "$folder/ZGDcsh.lib" ] && kill -0 "$session" 2>/dev/null
  then
    kill -TERM -- "-$session" 2>/dev/null || true
  else
    fail "velmora did not start with a path: $(cat "$tmp/velmora.log")"
  fi
  wait "$session" 2>/dev/null || true
  session=""
fi

# --- Under a prefix whose name needs quoting in Exec= -------------------------------------------
odd="$tmp/Velmora 50% \$off"
cmake --install "$build" --prefix "$odd" >"$tmp/install-odd.log"
# In a desktop entry "%" is doubled and "$" escaped twice (the quoting, then the key file), and
# env comes first (GLib looks for the program before it undoes "%%"); the bus's activation file
# knows no field codes and no key-file escapes.
quoted=${odd//\$/\\\\\$}
expect_line "$odd/share/applications/velmora-tools.desktop" \
  "Exec=env \"${quoted//%/%%}/bin/velmora-tools\""
expect_line "$odd/share/dbus-1/services/org.velmora.Pellorin.service" \
  "Exec=\"${odd//\$/\\\$}/bin/pellorin\""
validate_entry "$odd/share/applications/velmora-tools.desktop"
if [ "$with_main" = 1 ]; then
  while IFS= read -r -d '' file; do validate_entry "$file"; done < <(
    find "$odd/share/applications" "$odd/share/kio" "$odd/share/Thunar" -name '*.desktop' -print0)

  report="$tmp/stand-in.log"
  cat >"$odd/bin/velmora" <<STANDIN
#!/bin/sh
{ echo "cwd \$(pwd)"; echo "help \$(readlink Help.lib)"; for a; do echo "arg \$a"; done
} >"$report"
STANDIN
  launcher="$odd/libexec/velmora/velmora-launch"
  run_launcher() {  # with a session bus named, so the launcher starts none of its own
    rm -f "$report"
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$@"
  }
  expect_report() {  # what, expected lines...
    local what="$1" expected
    shift
    expected=$(printf '%s\n' "$@")
    [ "$(cat "$report" 2>/dev/null)" = "$expected" ] ||
      fail "$what: velmora got [$(cat "$report" 2>/dev/null)], not [$expected]"
  }

  # Relative paths are taken from the caller's folder; absolute ones, options and empty words
  # are passed on as they are.
  mkdir -p "$tmp/caller/sub" "$tmp/caller/50% \$off"
  (cd "$tmp/caller" && run_launcher env XDG_DATA_HOME="$tmp/xdg" "$launcher" \
    "a b.jmw" sub/c.jmw ../d /abs/e.jmw -x "")
  expect_report "relative paths" "cwd $tmp/xdg/velmora" "help $odd/share/velmora/Help.lib" \
    "arg $tmp/caller/a b.jmw" "arg $tmp/caller/sub/c.jmw" "arg $tmp/caller/../d" \
    "arg /abs/e.jmw" "arg -x" "arg "

  # Through the desktop entry, as "Open With" starts it.
  if have gio; then
    touch "$tmp/caller/50% \$off/x y.jmw"
    (cd "$tmp/caller" && run_launcher env XDG_DATA_HOME="$tmp/xdg" \
      gio launch "$odd/share/applications/velmora.desktop" "50% \$off/x y.jmw") ||
      fail "gio cannot launch the desktop entry"
    for _ in $(seq 50); do [ -s "$report" ] && break; sleep 0.1; done
    sleep 0.2
    expect_report "gio launch" "cwd $tmp/xdg/velmora" "help $odd/share/velmora/Help.lib" \
      "arg $tmp/caller/50% \$off/x y.jmw"
  else
    skip "gio is not installed: the desktop entry was not launched"
  fi

  # Without XDG_DATA_HOME the folder is under HOME; without both it says so and starts nothing.
  run_launcher env XDG_DATA_HOME= HOME="$tmp/home" "$launcher"
  expect_report "default folder" "cwd $tmp/home/.local/share/velmora" \
    "help $odd/share/velmora/Help.lib"
  status=0
  run_launcher env -u XDG_DATA_HOME -u HOME "$launcher" 2>"$tmp/no-home.log" || status=$?
  [ "$status" = 1 ] && grep -q 'neither XDG_DATA_HOME nor HOME is set' "$tmp/no-home.log" ||
    fail "launcher without HOME: status $status, $(cat "$tmp/no-home.log")"
  [ ! -e "$report" ] || fail "launcher without HOME started velmora"

  # A help file of the user's own is left alone.
  rm "$tmp/xdg/velmora/Help.lib"
  echo "my own notes" >"$tmp/xdg/velmora/Help.lib"
  run_launcher env XDG_DATA_HOME="$tmp/xdg" "$launcher"
  [ "$(cat "$tmp/xdg/velmora/Help.lib")" = "my own notes" ] ||
    fail "launcher replaced a user's file"
fi

# The registration script takes the build folder relative to the source tree or absolute.
for folder in "$build" "$(realpath --relative-to="$source" "$build")"; do
  XDG_DATA_HOME="$tmp/register" "$source/progress_server/register.sh" "$folder" >/dev/null ||
    fail "register.sh $folder"
  grep -qx "Exec=$(realpath "$build")/progress_server/pellorin" \
    "$tmp/register/dbus-1/services/org.velmora.Pellorin.service" ||
    fail "register.sh $folder: wrong or no activation file"
  rm -rf "$tmp/register"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install layout, manual pages, desktop files, metainfo, file type, velmora-cli, pellorin," \
  "velmora with a path and the launcher: all good"
