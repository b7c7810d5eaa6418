#!/usr/bin/env bash
# Favourites, the splash and the start-up tips in the real program under
# Xvfb and openbox, keys from xdotool: File > Favorites lists the folder's
# two links; Organize Favorites..., one link deleted, OK: its file is gone
# from the folder (its document kept) and from the menu. The start-up shows
# the splash and frees it; with the tips option on, the next start shows
# the tips window, which Close takes away.
# Skips (77) when Xvfb, openbox or xdotool is missing.
#   favorites-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 77; }
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
session_begin wm
store="$work/home/.config/Brevimark/registry"
fav="$work/fav"
docs="$work/docs"
mkdir -p "$fav" "$docs" "$(dirname "$store")"
for name in Alpha Beta; do
  printf '{\\rtf1\\ansi %s\\par}' "$name" > "$docs/$name.rtf"
  printf '%s\n' '[Desktop Entry]' 'Type=Application' "Name=$name.rtf" "Exec=$docs/$name.rtf" > "$fav/$name.rtf.desktop"
done
printf '%s\n' 'Brevimark registry 1' '[Software\Brevimark\Tavelmir.1_x\Internal]' "s FavFolder=$fav/" > "$store"

# The favourites the File menu lists from line $2 of the log on.
listed() { tail -n +"$2" "$1" | sed -n 's/^menu-item .* item .*F&avorites > \(.*\)$/\1/p' | grep -v -e 'Favorites\.\.\.$' -e '^Add to' | sort | tr '\n' ' '; }
# F&avorites is the first "a" of the File menu; Right opens it.
show_favorites() {
  menu_keys "$FRAME" f a Right
  xdo key Escape Escape Escape
  sleep 0.3
}

log="$work/first.log"
frame_start "$log" "$program" || fail "the program did not start"
grep -q '^splash shown$' "$log" || fail "no splash at start-up: $(cat "$log")"
[ "$(sed -n '/^splash released$/=' "$log" | head -1)" -lt "$(sed -n '/^page /=' "$log" | head -1)" ] ||
  fail "the splash was not freed before the first page"
[ -z "$(xdo search --onlyvisible --name '^Tavelmir Tips$' 2> /dev/null || true)" ] || fail "tips came up though they are off"

show_favorites
[ "$(listed "$log" 1)" = "Alpha.rtf Beta.rtf " ] || fail "File > Favorites lists \"$(listed "$log" 1)\""

# Organize Favorites...: the list (Alt+L) stands on Alpha.rtf, Delete (Alt+D), then OK.
menu_keys "$FRAME" f a Right o
organize=$(window_named '^Organize Favorites$')
[ -n "$organize" ] || fail "File > Favorites > Organize Favorites... showed no dialog"
sleep 0.5
xdo key alt+l
sleep 0.2
xdo key Home alt+d
sleep 0.3
xdo key Return
for _ in $(seq 100); do [ -z "$(xdo search --onlyvisible --name '^Organize Favorites$' 2> /dev/null || true)" ] && break; sleep 0.05; done
[ -z "$(xdo search --onlyvisible --name '^Organize Favorites$' 2> /dev/null || true)" ] || fail "OK did not close the dialog"
[ ! -e "$fav/Alpha.rtf.desktop" ] || fail "the deleted favourite's link is still in the folder"
[ -e "$fav/Beta.rtf.desktop" ] || fail "the other favourite's link went too"
grep -q Alpha "$docs/Alpha.rtf" || fail "deleting the favourite touched its document"

from=$(($(wc -l < "$log") + 1))
show_favorites
[ "$(listed "$log" "$from")" = "Beta.rtf " ] || fail "after the deletion File > Favorites lists \"$(listed "$log" "$from")\""
exit_by_menu "$FRAME" || fail "File, Exit did not end the program well"

# A person turns the start-up tips on: the next start shows them.
grep -q '^i AdviseAtStartUp=0$' "$store" || fail "the store does not hold the tips option: $(cat "$store")"
sed -i 's/^i AdviseAtStartUp=0$/i AdviseAtStartUp=1/' "$store"
program_start "$work" "$work/second.log" "$program"
wait_for_line "$work/second.log" '^page ' || fail "the second start painted no page"
tips=$(window_named '^Tavelmir Tips$')
[ -n "$tips" ] || fail "no tips window at start-up with the option on"
sleep 0.5
xdo windowfocus --sync "$tips" key Escape
for _ in $(seq 100); do [ -z "$(xdo search --onlyvisible --name '^Tavelmir Tips$' 2> /dev/null || true)" ] && break; sleep 0.05; done
[ -z "$(xdo search --onlyvisible --name '^Tavelmir Tips$' 2> /dev/null || true)" ] || fail "Escape did not close the tips"
FRAME=$(window_named '^Tavelmir')
exit_by_menu "$FRAME" || fail "File, Exit did not end the second run well"
grep -q '^i AdviseAtStartUp=1$' "$store" || fail "closing the tips changed the option: $(grep Advise "$store")"
echo "a favourite deleted from the dialog left the folder and the menu; splash freed; tips shown at start when on"
