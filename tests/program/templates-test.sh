#!/usr/bin/env bash
# A new document takes the Normal template of the templates folder (beside
# a program whose folder is writable, as here: a link of it in a scratch
# folder, so the build's own templates stay as they are): the program
# writes its built-in templates there at its first start; the
# Normal template is then replaced by one with its own style and size, and a
# new document (Ctrl+N) typed in the program started again and
# saved as RTF carries that template's style sheet.
# Skips (77) when Xvfb or xdotool is missing.
#   templates-test.sh PROGRAM TVDUMP
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
tvdump=$2
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin
mkdir "$work/bin"
ln "$program" "$work/bin/Tavelmir" 2> /dev/null || cp "$program" "$work/bin/Tavelmir"
program="$work/bin/Tavelmir"

# 1. The first start writes the built-in templates into the user's folder.
program_start "$work" "$work/first.log" "$program"
wait_for_line "$work/first.log" '^page ' || fail "the program painted no page"
normal=""
for _ in $(seq 100); do
  normal=$(find "$work/bin" "$work/home" -name Normal.rtf -print -quit)
  [ -n "$normal" ] && break
  sleep 0.05
done
[ -n "$normal" ] || fail "the first start wrote no Normal.rtf into the templates folder"
grep -q 'Plain.rtf' < <(ls "$(dirname "$normal")") || fail "the first start wrote no Plain.rtf"
kill "$APP_PID"
wait "$APP_PID" 2> /dev/null || true
APP_PID=""

# 2. The user's own Normal template: 22 points and a style of its own.
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\stylesheet{\s0\f0\fs44 Normal;}{\s1\li1234\fs30 Letter Body;}}\pard\plain\s0\f0\fs44\par}' > "$normal"

# 3. A new document comes from it; typed and saved as RTF.
program_start "$work" "$work/second.log" "$program"
wait_for_line "$work/second.log" '^page ' || fail "the program painted no page the second time"
frame=$(window_named Tavelmir)
[ -n "$frame" ] || fail "no frame window came up"
xdo windowactivate --sync "$frame" 2> /dev/null || xdo windowfocus --sync "$frame" || true
sleep 0.5
xdo key ctrl+n
sleep 1
xdo type --delay 15 "Templated words"
document="$work/Templated.rtf"
xdo key F12
answer_file_dialog "Save Document As" "$document" || fail "no Save Document As dialog came up"
wait_for_file "$document" || fail "nothing was saved"
[ "$(dump "$document")" = "Templated words" ] || fail "typed: $(dump "$document")"
grep -q 'Letter Body;' "$document" || fail "the saved file lacks the template's own style:
$(head -c 600 "$document")"
sheet=$(grep -o '{\\stylesheet{[^;]*Normal;' "$document" || true)
[[ "$sheet" == *'\fs44'* ]] || fail "the saved Normal style is not the template's 22 points: $sheet"
grep -q '\\fs44 Templated words' "$document" || grep -q '\\fs44[^}]*Templated words' "$document" ||
  fail "the typed text is not in the template's size:
$(head -c 900 "$document")"
echo "the new document took the user's Normal template and kept it in the saved file"
