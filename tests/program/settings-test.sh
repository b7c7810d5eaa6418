#!/usr/bin/env bash
# The settings dialogs in the real program under Xvfb and openbox, keys from
# xdotool: Tools > Options..., page Edit, "Group undo" off, OK; then "abc"
# typed and one Ctrl+Z leave "ab" in the saved file, and after File > Exit
# the settings store holds GroupUndo 0. Help > About shows the build's
# version (its text copied with Ctrl+C). Help > Check For Updates... against
# the test's own update server offers its newer version and downloads the
# signed installer (kept on Cancel); at the next close the monthly reminder
# runs the check, and OK leaves the installer to start after the exit.
# Skips (77) when Xvfb, openbox, xdotool, xclip or python3 is missing.
#   settings-test.sh PROGRAM TVDUMP VERSION
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
version=$3
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
command -v xclip > /dev/null || { echo "xclip is not installed"; exit 77; }
command -v python3 > /dev/null || { echo "python3 is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm

# The update server: a newer version and its installer, signed with the
# test's own key, which the settings name with the server's address.
server="$top/tests/program/update-server.py"
seed=$(python3 -c 'import os; print(os.urandom(32).hex())')
mkdir -p "$work/root/cgi-bin" "$work/root/downloads" "$work/tmp"
printf '%s\n' '[General]' 'Update_Count=1' 'Update_URL=downloads/TavelmirSetup.run' \
  '[Update_1]' 'Version=99.0' 'Type=1' 'Release_Date=20270301' 'Details=Faster pages||Better tables' \
  > "$work/root/cgi-bin/update_tavelmir.cgi"
printf '#!/bin/sh\necho "$0" > "%s"\n' "$work/installer-ran" > "$work/root/downloads/TavelmirSetup.run"
python3 "$server" sign "$seed" "$work/root/downloads/TavelmirSetup.run"
python3 "$server" serve "$work/root" "$work/port" "$work/requests.log" &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2> /dev/null; xvfb_stop; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || fail "the update server did not start"
export TMPDIR="$work/tmp"
store="$work/home/.config/Brevimark/registry"
menu() {  # the menu of that key, then the keys of the item
  xdo windowfocus --sync "$frame" key alt
  sleep 0.3
  xdo key "$1"
  sleep 0.3
  shift
  xdo key "$@"
}

mkdir -p "$(dirname "$store")"
printf '%s\n' 'Brevimark registry 1' '[Software\Brevimark\Tavelmir.1_x\Internal]' \
  "s UpdateServer=http://127.0.0.1:$(cat "$work/port")/" "s UpdateKey=$(python3 "$server" pubkey "$seed")" > "$store"
program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
frame=$(window_named Tavelmir)
[ -n "$frame" ] || fail "no frame window came up"

# Tools > Options... is the menu's last item.
menu t Up Return
options=$(window_named '^Options')
[ -n "$options" ] || fail "Tools > Options... showed no Options dialog"
sleep 0.5
# General, View, Edit: the third page; "&Group undo" off; OK.
xdo key ctrl+Tab ctrl+Tab
sleep 0.3
xdo key alt+g
sleep 0.3
xdo key Return
for _ in $(seq 100); do [ -z "$(xdo search --onlyvisible --name '^Options' 2> /dev/null || true)" ] && break; sleep 0.05; done
[ -z "$(xdo search --onlyvisible --name '^Options' 2> /dev/null || true)" ] || fail "the Options dialog did not close with OK"

# Each typed letter is its own undo step now.
xdo windowfocus --sync "$frame"
xdo type --delay 60 "abc"
sleep 0.3
xdo key ctrl+z
sleep 0.3
xdo key F12
[ -n "$(window_named "Save Document As")" ] || fail "no Save Document As dialog came up"
sleep 0.5
xdo key ctrl+a
xdo type --delay 10 "$work/typed.rtf"
xdo key Return
wait_for_file "$work/typed.rtf" || fail "nothing was saved"
[ "$(dump "$work/typed.rtf")" = "ab" ] || fail "abc and one Ctrl+Z with Group undo off: \"$(dump "$work/typed.rtf")\""

# Help > About: the box tells the build's version.
sleep 0.5
about=$frame
# Once more when the menu's keys were lost: under load a box can take seconds.
for _ in 1 2; do
  menu h a
  for _ in $(seq 200); do
    about=$(xdo getactivewindow 2> /dev/null || echo "$frame")
    [ "$about" != "$frame" ] && break
    sleep 0.05
  done
  [ "$about" != "$frame" ] && break
done
[ "$about" != "$frame" ] || fail "Help > About showed no box"
xdo key ctrl+c
sleep 0.3
said=$(DISPLAY="$DISPLAY_NAME" xclip -selection clipboard -o 2> /dev/null || true)
case "$said" in
  *"(version: $version)"*) ;;
  *) fail "the About box says \"$said\", not version $version" ;;
esac
xdo key Escape
for _ in $(seq 100); do [ "$(xdo getactivewindow 2> /dev/null)" = "$frame" ] && break; sleep 0.05; done
[ "$(xdo getactivewindow)" = "$frame" ] || fail "Escape did not close the About box"

# Waits for the program to end by itself, cleanly; else fails with $1.
program_ended() {
  for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
  ! kill -0 "$APP_PID" 2> /dev/null || fail "$1"
  wait "$APP_PID" || fail "the program ended with $?"
  APP_PID=""
}

# Help > Check For Updates...: Continue asks the server, which offers 99.0.
dialog_gone() {
  for _ in $(seq 200); do [ -z "$(xdo search --onlyvisible --name "$1" 2> /dev/null || true)" ] && return 0; sleep 0.05; done
  return 1
}
menu h u u Return  # "How to &Use Help" shares the key
[ -n "$(window_named '^Check for Updates$')" ] || fail "Help > Check For Updates... showed no dialog"
sleep 0.5
xdo key Return
for _ in $(seq 100); do grep -q 'update_tavelmir.cgi' "$work/requests.log" 2> /dev/null && break; sleep 0.05; done
sleep 1
# The details above the focused Update button.
xdo key shift+Tab ctrl+a ctrl+c
sleep 0.3
said=$(DISPLAY="$DISPLAY_NAME" xclip -selection clipboard -o 2> /dev/null || true)
case "$said" in
  "Version 99.0 (released on "*"Faster pages"*"Better tables"*) ;;
  *) fail "the update dialog does not offer version 99.0: \"$said\"" ;;
esac
xdo key Tab Return
for _ in $(seq 200); do ls "$work"/tmp/TavelUpdate-*/TavelmirSetup.run.sig > /dev/null 2>&1 && break; sleep 0.05; done
dialog_gone '^Check for Updates$' || fail "the update dialog did not close after the download"
sleep 0.5
# "Tavelmir needs to be closed now": Cancel keeps the verified file, nothing pending.
xdo key Escape
installer=$(ls "$work"/tmp/TavelUpdate-*/TavelmirSetup.run 2> /dev/null || true)
[ -n "$installer" ] || fail "no installer was downloaded: $(cat "$work/requests.log")"
cmp -s "$installer" "$work/root/downloads/TavelmirSetup.run" || fail "the downloaded installer differs"
[ "$(stat -c %a "$(dirname "$installer")")" = 700 ] || fail "the installer's folder is not private"
grep -q '^/downloads/TavelmirSetup.run.sig ' "$work/requests.log" || fail "the signature was not fetched"
for _ in $(seq 100); do [ "$(xdo getactivewindow 2> /dev/null)" = "$frame" ] && break; sleep 0.05; done

# File > Exit: the settings are committed with the option.
menu f x
sleep 0.5
# The typed document was saved; nothing to ask.
program_ended "the program did not end through File, Exit"
grep -qx 'i GroupUndo=0' "$store" || fail "the settings store does not hold GroupUndo 0: $(grep -i groupundo "$store" || true)"
[ ! -e "$work/installer-ran" ] || fail "the installer ran although Cancel left nothing pending"

# A month later: the close runs the due check; OK makes the installer the
# exit command, verified again and started after the program ended.
grep -q '^i LastChkForUpd=' "$store" || fail "the check stored no day: $(grep -i chkfor "$store" || true)"
sed -i 's/^i LastChkForUpd=.*/i LastChkForUpd=1/' "$store"
program_start "$work" "$work/start2.log" "$program"
wait_for_line "$work/start2.log" '^page ' || fail "the program painted no page the second time"
frame=$(window_named Tavelmir)
menu f x
[ -n "$(window_named '^Check for Updates$')" ] || fail "the close offered no due update check"
sleep 0.5
xdo key Return
for _ in $(seq 100); do [ "$(grep -c 'update_tavelmir.cgi' "$work/requests.log")" -ge 2 ] && break; sleep 0.05; done
sleep 1
xdo key Return
dialog_gone '^Check for Updates$' || fail "the due update check did not end with the download"
sleep 0.5
xdo key Return
program_ended "the program did not close for the update"
wait_for_file "$work/installer-ran" || fail "the verified installer did not start after the exit"
case "$(cat "$work/installer-ran")" in
  "$work"/tmp/TavelUpdate-*/TavelmirSetup.run) ;;
  *) fail "the exit started \"$(cat "$work/installer-ran")\"" ;;
esac
echo "Group undo off reached the editing and the store; About tells version $version; the update check offered 99.0 and its verified installer started at exit"
