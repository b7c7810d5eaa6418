#!/usr/bin/env bash
# The setup program as a person meets it, under Xvfb and openbox, with HOME,
# the XDG folders and the prefix in one temporary tree: damaged setup files
# are refused before the wizard with nothing written; Enter through every
# page installs into ~/.local; Finish with Launch starts the installed
# program, which finds its data; its desktop entry opens a corpus RTF in it;
# "Tavelmir -ui" removes the installation, leaving only what is kept on
# purpose. Skips (77) without Xvfb or openbox.
#   setup-test.sh TAVELSETUP SETUP-IMAGE BUILT-PROGRAM CORPUS
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
setup=$1
image_size=$(stat -c %s "$2")
built=$3
corpus=${4:-}
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
home=$work/home
prefix=$home/.local
folder=$prefix/lib/tavelmir
mkdir -p "$home/Desktop" "$home/.config" "$home/.local/share"
# A person who turned the start-up tips off: the launched program shows its frame alone.
tips_off "$home"
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do echo "--- $f"; tail -40 "$f"; done
  exit 1
}

# The programs started here, the setup's children among them, see only the tree.
run_env() {
  env -u WAYLAND_DISPLAY -u XDG_DATA_DIRS -u XDG_CONFIG_DIRS DISPLAY="$DISPLAY_NAME" QT_QPA_PLATFORM=xcb \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_DESKTOP_DIR="$home/Desktop" LC_ALL=C.UTF-8 TAVELMIR_STARTUP_LOG="$work/start.log" "$@"
}
# The home tree as the setup could change it; the font library's caches are not its writing.
snapshot() { (cd "$home" && find . -path ./.cache -prune -o -printf '%y %p %s\n' | sort); }
wait_gone() {  # pid seconds
  for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2> /dev/null || return 0; sleep 0.1; done
  return 1
}

# --- Damaged setup files: the message, no wizard, nothing written.
size=$(stat -c %s "$setup")
footer=$((size - 8))
directory=$(od -An -tu4 -j "$footer" -N4 "$setup" | tr -d ' ')
before=$(snapshot)
damage() {  # name: writes $work/bad
  cp "$setup" "$work/bad"
  case $1 in
    # Within the streams, behind the program image that runs.
    cut-in-streams) truncate -s $(((image_size + directory) / 2)) "$work/bad"; tail -c 8 "$setup" >> "$work/bad" ;;
    cut-at-end) truncate -s $((size - 3)) "$work/bad" ;;
    stream-byte) printf '\x55' | dd of="$work/bad" bs=1 seek=$((directory - 40)) conv=notrunc status=none ;;
    directory-byte) printf '\x55' | dd of="$work/bad" bs=1 seek=$((directory + 20)) conv=notrunc status=none ;;
    footer) printf '\x01' | dd of="$work/bad" bs=1 seek=$((footer + 5)) conv=notrunc status=none ;;
  esac
  chmod +x "$work/bad"
}
for kind in cut-in-streams cut-at-end stream-byte directory-byte footer; do
  damage "$kind"
  run_env "$work/bad" > "$work/bad.log" 2>&1 &
  pid=$!
  box=$(window_named '^Error$')
  [ -n "$box" ] || fail "$kind: no message"
  [ -z "$(DISPLAY=$DISPLAY_NAME xdotool search --onlyvisible --name 'Setup$' 2> /dev/null || true)" ] || fail "$kind: the wizard came up"
  screen_grab "$work/message.xwd"
  xdo windowactivate --sync "$box" 2> /dev/null || true
  xdo key Return
  wait_gone "$pid" 10 || fail "$kind: the setup did not end after its message"
  wait "$pid" && fail "$kind: the setup ended well"
  grep -q 'tavelsetup: ' "$work/bad.log" || fail "$kind: no reason given"
  [ "$(snapshot)" = "$before" ] || fail "$kind: the tree changed: $(diff <(echo "$before") <(snapshot) | tr '\n' ' ')"
  echo "refused: $kind ($(grep 'tavelsetup: ' "$work/bad.log"))"
done
rm -f "$work/bad"

# --- Install with Enter on every page, from a copy that deletes itself at the end.
cp "$setup" "$work/tavelsetup"
run_env "$work/tavelsetup" -delete > "$work/setup.log" 2>&1 &
setup_pid=$!
wizard=$(window_named 'Tavelmir Marivane 1.5 - Setup')
[ -n "$wizard" ] || fail "no wizard"
# Behind the wizard, the background fills the screen: blue, paling towards its top-left corner.
pixel() { convert "$work/screen.xwd" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'; }
screen_grab "$work/screen.xwd" || fail "no screen picture"
[ "$(pixel 1000 750)" = "#0000D0" ] || fail "the background is $(pixel 1000 750) at 1000,750"
[ "$(pixel 2 90)" = "#1010D0" ] || fail "the corner is $(pixel 2 90) at 2,90"
enter() { xdo windowactivate --sync "$wizard" 2> /dev/null || true; xdo key Return; sleep 0.6; }
sleep 1
for _ in 1 2 3 4 5 6; do enter; done  # welcome, licence, submenu, prefix, components, ready
for _ in $(seq 300); do
  [ -f "$folder/Tavelmir" ] && cmp -s "$folder/Tavelmir" "$built" && break
  sleep 0.2
done
cmp -s "$folder/Tavelmir" "$built" || fail "the program was not installed"
sleep 1.5
enter  # associations: hands over -assoc (and -iscs)
for _ in $(seq 100); do
  xdg_default=$(run_env xdg-mime query default application/x-tavelmir-encrypted-document 2> /dev/null || true)
  [ "$xdg_default" = tavelmir.desktop ] && break
  sleep 0.2
done
enter  # shortcuts
enter  # finish, launch checked
wait_gone "$setup_pid" 10 || fail "the setup did not end at Finish"
[ -e "$work/tavelsetup" ] && fail "-delete left the setup file"
wait_for_line "$work/start.log" '^page ' || fail "the installed program painted no page"
app_pid=$(pgrep -f -x "$folder/Tavelmir" | head -1 || true)
[ -n "$app_pid" ] || fail "the installed program is not running"
APP_PID=$app_pid

# The installed files are the built ones.
(cd "$(dirname "$built")" && for f in help/*; do cmp -s "$f" "$folder/$f" || echo "$f"; done) > "$work/differ.txt"
for f in Hyphenation.dat Standard.qsn; do
  [ -f "$(dirname "$built")/$f" ] && { cmp -s "$(dirname "$built")/$f" "$folder/$f" || echo "$f" >> "$work/differ.txt"; }
done
if [ -d "$(dirname "$built")/SpellCheck" ]; then diff -r "$(dirname "$built")/SpellCheck" "$folder/SpellCheck" >> "$work/differ.txt" || true; fi
[ -s "$work/differ.txt" ] && fail "installed files differ: $(cat "$work/differ.txt")"
[ "$(stat -c %a "$folder/Tavelmir")" = 755 ] || fail "the program is not 0755"
[ "$(stat -c %a "$folder/License.txt")" = 644 ] || fail "the licence is not 0644"
ldd "$folder/Tavelmir" | grep -q 'not found' && fail "ldd: $(ldd "$folder/Tavelmir" | grep 'not found')"
grep -q '^data help/ found' "$work/start.log" || fail "the installed program has no help"
if [ -f "$(dirname "$built")/Hyphenation.dat" ]; then grep -q '^data Hyphenation.dat found' "$work/start.log" || fail "no hyphenation"; fi
if [ -d "$(dirname "$built")/SpellCheck" ]; then grep -q '^data SpellCheck/ found' "$work/start.log" || fail "no spelling"; fi
grep -q '^File Copy: '"$folder"'/Tavelmir' "$folder/Install.log" || fail "the log lacks the program"

# Desktop files: valid, known to the menus and to xdg-mime.
entries=("$home/.local/share/applications/tavelmir-marivane.desktop" "$home/Desktop/tavelmir-marivane.desktop"
         "$home/.local/share/applications/tavelmir-group-program.desktop"
         "$home/.local/share/applications/tavelmir-group-uninstall.desktop" "$home/.local/share/applications/tavelmir-group-help.desktop"
         "$home/.local/share/applications/tavelmir.desktop" "$home/.local/share/desktop-directories/tavelmir-group.directory")
for entry in "${entries[@]}"; do
  [ -f "$entry" ] || fail "missing $entry"
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
done
[ -f "$home/.config/menus/applications-merged/user-tavelmir-group.menu" ] || fail "no submenu"
echo x > "$work/probe.cod"
cod_type=$(run_env xdg-mime query filetype "$work/probe.cod")
[ "$cod_type" = application/x-tavelmir-encrypted-document ] || fail ".cod is $cod_type"
[ "$(run_env xdg-mime query default "$cod_type")" = tavelmir.desktop ] || fail "we are not the default for .cod"

# The menu entry's Exec opens a corpus RTF in the running program.
rtf=""
[ -n "$corpus" ] && [ -f "$corpus/rtf/tika_testRTF.rtf" ] && rtf=$(cd "$corpus/rtf" && pwd)/tika_testRTF.rtf
if [ -n "$rtf" ]; then
  exec_line=$(sed -n 's/^Exec=//p' "$home/.local/share/applications/tavelmir-marivane.desktop" | head -1)
  # The program's path: quoted, or up to the first blank.
  program=$(printf '%s' "$exec_line" | sed -E 's/^"([^"]*)".*/\1/; t; s/^([^ ]*).*/\1/')
  [ "$program" = "$folder/Tavelmir" ] || fail "Exec names $program"
  run_env "$program" "$rtf" >> "$work/app.log" 2>&1 || true
  wait_for_line "$work/start.log" "^open .*$(basename "$rtf")" || fail "the entry did not open $rtf"
else
  echo "no corpus RTF: the entry's Exec is not tried"
fi

# --- Uninstall from the prefix.
stop_pid "$app_pid"
APP_PID=""
run_env "$folder/Tavelmir" -ui >> "$work/app.log" 2>&1 &
ui_pid=$!
question=$(window_named '^Confirm')
[ -n "$question" ] || fail "no uninstall question"
xdo windowactivate --sync "$question" 2> /dev/null || true
xdo key Return
done_box=$(window_named '^Information')
[ -n "$done_box" ] || fail "no end of uninstall"
xdo windowactivate --sync "$done_box" 2> /dev/null || true
xdo key Return
wait_gone "$ui_pid" 10 || fail "the uninstaller did not end"
[ -e "$folder/Tavelmir" ] && fail "the program is still there"
[ "$(run_env xdg-mime query default "$cod_type" 2> /dev/null || true)" = tavelmir.desktop ] && fail "xdg-mime still names us"
# What stays on purpose: the settings store (with the "Install" values), the
# user's data (templates, clips, user dictionary, sound settings, safe
# copies), and the desktop tools' own files and folders (caches, the
# defaults list, the recent-files list of the opened document, the menu
# and legacy entry folders, emptied).
kept='^\./\.config/Brevimark(/|$)|^\./\.local/share/Tavelmir(/|$)|^\./\.local/lib/tavelmir/(Templates|Clip Library|SpellCheck/userdicen\.tlx|Tavelmir\.qsd)|^\./\.config/mimeapps\.list$|^\./\.local/share/(mime|applications/mimeinfo\.cache|applications$|icons|desktop-directories$)|^\./\.config/menus(/applications-merged)?$|^\./\.gnome(/apps)?$|^\./\.local/share/recently-used\.xbel$|^\./\.cache'
left=$(snapshot | awk '{ print $2 }' | grep -v -E "$kept" || true)
expected=$(echo "$before" | awk '{ print $2 }')
extra=$(comm -23 <(echo "$left" | sort) <(echo "$expected" | sort) | grep -v -E '^\./\.local(/lib(/tavelmir)?)?$' || true)
[ -z "$extra" ] || fail "left after uninstall: $extra"
grep -rl tavelmir "$home/.local/share/applications" "$home/.config/menus" "$home/.gnome" 2> /dev/null | grep -v mimeinfo.cache &&
  fail "menus still know us"
# The caches the patterns above let stay hold none of our own files.
find "$home/.local/share/mime/packages" "$home/.local/share/icons" -name '*tavelmir*' 2> /dev/null | grep . &&
  fail "our MIME package or icon is left"
echo "kept on purpose: $(snapshot | awk '{ print $2 }' | grep -E '^\./\.local/lib|Brevimark' | tr '\n' ' ')"
echo "installed, launched, opened and uninstalled"
