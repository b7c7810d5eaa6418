#!/usr/bin/env bash
# Every item of every menu of the real frame, reached as a person reaches it
# under Xvfb with openbox: Alt and the menu's letter, Down to the item, Right
# into a submenu, Return to run it. The program's start-up log says which
# item the keys highlight ("menu-at"), so the walk knows each item it meets
# and ends a menu when Down comes round to its first item again. Each item
# run must show an effect: a window comes up (closed with Escape, or Alt+F4
# when Escape does not close it), or the screen changes beyond the caret's
# blink (the document, the status bar, the frame). An item without one must
# be on tests/program/menu-walk.txt, which names what later work brings it
# or why the walk does not run it (the program would end, a device or
# another program is needed); a listed item that shows an effect fails too,
# so the list stays true. Disabled items are passed over by the keys as by a
# person and are reported, not run. The menus are walked in sessions of
# their own, side by side.
# Skips (77) when Xvfb, openbox, xdotool or ImageMagick's import is missing.
#   menu-walk-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
for tool in xdotool import openbox Xvfb; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done
list="$top/tests/program/menu-walk.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The walk of the menus with these letters in one program: a line per item,
# "ran|listed-ran|skipped|disabled|quiet NUMBER PATH | EFFECT".
walk_session() {
  local dir=$1
  shift
  mkdir -p "$dir"
  # shellcheck source=../../tools/xvfb-session.sh
  source "$top/tools/xvfb-session.sh"
  trap 'xvfb_stop' EXIT
  xvfb_start "$dir"
  wm_start "$dir"
  local log="$dir/start.log"
  export ASAN_OPTIONS=detect_leaks=0
  program_start "$dir" "$log" "$program"
  wait_for_line "$log" '^page ' || { echo "FAIL the program painted no page"; return 1; }
  xdo() { DISPLAY="$DISPLAY_NAME" xdotool "$@"; }
  local frame
  frame=$(window_named '^Tavelmir')
  xdo windowactivate --sync "$frame" 2> /dev/null || true
  # A line with its last word selected, for the items that work on a selection.
  xdo type --delay 5 "Walk over the menus"
  xdo key ctrl+shift+Left
  sleep 0.3
  windows() { xdo search --onlyvisible --name . 2> /dev/null | sort || true; }
  local base
  base=$(windows)
  # The item highlighted after keys: the last "menu-at" line after MARK.
  highlighted() {
    local line=""
    for _ in $(seq 20); do
      line=$(tail -n +"$(($1 + 1))" "$log" | grep '^menu-at ' | tail -1 || true)
      [ -n "$line" ] && break
      sleep 0.05
    done
    echo "${line#menu-at }"
  }
  # Opens the menu LETTER and goes down the path: Down COUNT times at each
  # level, Right between levels.
  open_path() {
    local letter=$1 level=0 count
    shift
    xdo key "alt+$letter"
    for count in "$@"; do
      [ "$level" -gt 0 ] && xdo key Right
      # shellcheck disable=SC2046
      [ "$count" -gt 0 ] && xdo key --delay 12 $(printf 'Down %.0s' $(seq "$count"))
      level=$((level + 1))
    done
    sleep 0.15
  }
  close_menus() {
    local n
    for n in $(seq "$1"); do xdo key Escape; done
    sleep 0.1
  }
  # Closes the windows that came up with Escape; prints their names. One
  # that Escape does not close is taken as part of the screen from then on.
  close_new_windows() {
    local new id names=""
    for _ in 1 2 3; do
      new=$(comm -13 <(echo "$base") <(windows))
      [ -z "$new" ] && break
      for id in $new; do names+="$(xdo getwindowname "$id" 2> /dev/null || echo window); "; done
      xdo key Escape
      sleep 0.3
    done
    base=$(windows)
    [ -n "$names" ] && screen_grab "$dir/before.xwd"
    echo "$names" | awk 'BEGIN { RS = "; " } NF && !seen[$0]++ { printf "%s%s", (n++ ? "; " : ""), $0 }'
  }
  declare -A seen=()
  # Walks one level of menu LETTER below the path given.
  walk_level() {
    local letter=$1
    shift
    local -a path=("$@")
    local k=0 first="" item mark number state kind caption id effect box l r
    while [ "$k" -lt 80 ]; do
      mark=$(wc -l < "$log")
      [ -s "$dir/before.xwd" ] || screen_grab "$dir/before.xwd"
      open_path "$letter" "${path[@]}" "$k"
      item=$(highlighted "$mark")
      [ -n "$item" ] || { echo "FAIL nothing is highlighted at $letter ${path[*]} $k"; close_menus 4; return; }
      read -r number state kind caption <<< "$item"
      id="${path[*]}/$number/$caption"
      if [ "$k" -gt 0 ] && [ "$id" = "$first" ]; then close_menus $((${#path[@]} + 2)); return; fi
      [ "$k" -eq 0 ] && first=$id
      k=$((k + 1))
      if [ -n "${seen[$id]:-}" ]; then close_menus $((${#path[@]} + 2)); continue; fi
      seen[$id]=1
      if [ "$kind" = submenu ]; then
        close_menus $((${#path[@]} + 2))
        walk_level "$letter" "${path[@]}" $((k - 1))
        continue
      fi
      if [ "$state" = disabled ]; then
        echo "disabled $number $letter ${path[*]} $caption"
        close_menus $((${#path[@]} + 2))
        continue
      fi
      if grep -q "^$number	special	" "$list"; then
        echo "skipped $number $letter ${path[*]} $caption"
        close_menus $((${#path[@]} + 2))
        continue
      fi
      xdo key Return
      sleep 0.4
      effect=$(close_new_windows)
      if [ -n "$effect" ]; then
        effect="window: $effect"
      else
        screen_grab "$dir/after.xwd"
        box=$(python3 "$top/tools/xwd-check.py" "$dir/before.xwd" --changed "$dir/after.xwd")
        # The caret's blink alone is a column a few pixels wide.
        read -r l _ r _ <<< "$box $box"
        if [ "$box" != none ] && [ $((r - l)) -gt 3 ]; then effect="screen: $box"; fi
        mv "$dir/after.xwd" "$dir/before.xwd"
      fi
      if [ -n "$effect" ]; then
        echo "ran $number $letter ${path[*]} $caption | $effect"
      else
        echo "quiet $number $letter ${path[*]} $caption"
      fi
      if ! kill -0 "$APP_PID" 2> /dev/null; then echo "FAIL the program ended after $caption"; return; fi
    done
    echo "FAIL the menu $letter ${path[*]} did not come round to its first item"
  }
  local letter
  for letter in "$@"; do walk_level "$letter"; done
}

# The menus' letters from the start-up log of a first run.
letters() {
  local dir="$work/letters"
  mkdir -p "$dir"
  (
    source "$top/tools/xvfb-session.sh"
    trap 'xvfb_stop' EXIT
    xvfb_start "$dir"
    ASAN_OPTIONS=detect_leaks=0 program_start "$dir" "$dir/start.log" "$program"
    wait_for_line "$dir/start.log" '^page ' > /dev/null
  ) || true
  sed -n 's/^menu [^&]*&\(.\).*/\1/p' "$dir/start.log" | tr '[:upper:]' '[:lower:]'
}
mapfile -t all < <(letters)
[ "${#all[@]}" -ge 8 ] || { echo "the start-up log names ${#all[@]} menus"; exit 1; }
echo "menus: ${all[*]}"

# Four sessions side by side, the long menus on their own.
sessions=("${all[*]:4:1}" "${all[*]:1:1}" "${all[*]:3:1} ${all[*]:7:1}" "${all[*]:0:1} ${all[*]:2:1} ${all[*]:5:1} ${all[*]:6:1}")
# MENU_WALK_ONLY="e v": only these menus, in one session.
[ -n "${MENU_WALK_ONLY:-}" ] && sessions=("$MENU_WALK_ONLY")
pids=()
for n in "${!sessions[@]}"; do
  # shellcheck disable=SC2086
  (walk_session "$work/s$n" ${sessions[$n]}) > "$work/s$n.txt" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
cat "$work"/s*.txt > "$work/walk.txt"

status=0
grep '^FAIL' "$work/walk.txt" && status=1
while read -r what number rest; do
  listed=$(grep "^$number	" "$list" | cut -f2 || true)
  case "$what" in
    quiet)
      if [ -z "$listed" ]; then
        echo "no effect and not listed: $number $rest"
        status=1
      fi
      ;;
    ran)
      if [ "$listed" = later ]; then
        echo "listed as to come but shows an effect: $number $rest"
        status=1
      fi
      ;;
  esac
done < <(grep -E '^(ran|quiet) ' "$work/walk.txt")
echo "$(grep -c '^ran ' "$work/walk.txt" || true) items ran with an effect, $(grep -c '^quiet ' "$work/walk.txt" || true) listed without one, $(grep -c '^skipped ' "$work/walk.txt" || true) not run as listed, $(grep -c '^disabled ' "$work/walk.txt" || true) disabled"
[ -n "${KEEP_MENU_WALK:-}" ] && cp "$work/walk.txt" "$KEEP_MENU_WALK"
exit "$status"
