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
# KEEP_MENU_WALK=FILE keeps the walk's lines.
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
  # Three lines, the caret inside the second with a word selected, for the
  # items that work on text or a selection.
  xdo type --delay 5 "Walk over the menus of the frame"
  xdo key Return
  xdo type --delay 5 "one item after another with more words"
  xdo key Return
  xdo type --delay 5 "and a last line"
  xdo key Up Home ctrl+Right ctrl+shift+Right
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
  # An item's number and caption.
  key_of() {
    local n c
    read -r n _ _ _ c <<< "$1"
    echo "$n $c"
  }
  declare -A seen=()
  # Walks one level of menu LETTER below the path given.
  walk_level() {
    local letter=$1
    shift
    local -a path=("$@")
    local k=0 item mark number state checked kind caption id effect box l r again steps
    local -a items=()
    # The level's items as the keys meet them now: Down round the menu once
    # and a little more, the highlighted items in order up to the first again.
    mark=$(wc -l < "$log")
    open_path "$letter" "${path[@]}" 0
    item=$(highlighted "$mark")
    mark=$(wc -l < "$log")
    # shellcheck disable=SC2046
    xdo key --delay 8 $(printf 'Down %.0s' $(seq 60))
    sleep 0.2
    close_menus $((${#path[@]} + 2))
    mapfile -t items < <({ echo "$item"; tail -n +"$((mark + 1))" "$log" | sed -n 's/^menu-at //p'; } |
      awk '{ key = $1; for (i = 5; i <= NF; i++) key = key " " $i } seen[key]++ { exit } { print }')
    [ "${#items[@]}" -gt 0 ] || { echo "FAIL no items at $letter ${path[*]}"; return; }
    for ((k = 0; k < ${#items[@]}; k++)); do
      mark=$(wc -l < "$log")
      [ -s "$dir/before.xwd" ] || screen_grab "$dir/before.xwd"
      open_path "$letter" "${path[@]}" "$k"
      item=$(highlighted "$mark")
      # Other items came or went since: one Down at a time to this one.
      for ((steps = 0; steps < ${#items[@]}; steps++)); do
        [ "$(key_of "$item")" = "$(key_of "${items[$k]}")" ] && break
        mark=$(wc -l < "$log")
        xdo key Down
        item=$(highlighted "$mark")
      done
      read -r number state checked kind caption <<< "$item"
      if [ "$(key_of "$item")" != "$(key_of "${items[$k]}")" ]; then
        echo "gone $(key_of "${items[$k]}")"
        close_menus $((${#path[@]} + 2))
        continue
      fi
      id="${path[*]}/$number/$caption"
      if [ -n "${seen[$id]:-}" ]; then close_menus $((${#path[@]} + 2)); continue; fi
      seen[$id]=1
      if [ "$kind" = submenu ]; then
        close_menus $((${#path[@]} + 2))
        # The menus nest two levels below the bar: deeper, Right left the menu.
        if [ "${#path[@]}" -ge 2 ]; then
          echo "FAIL the keys lost their way at $letter ${path[*]} $k ($caption)"
          return
        fi
        walk_level "$letter" "${path[@]}" "$k"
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
        grep -q "^$number	escape	" "$list" && cp "$dir/before.xwd" "$dir/kept.xwd"
        screen_grab "$dir/after.xwd"
        box=$(python3 "$top/tools/xwd-check.py" "$dir/before.xwd" --changed "$dir/after.xwd")
        # The caret's blink alone is a column a few pixels wide.
        read -r l _ r _ <<< "$box $box"
        if [ "$box" != none ] && [ $((r - l)) -gt 3 ]; then effect="screen: $box"; fi
        mv "$dir/after.xwd" "$dir/before.xwd"
      fi
      # Else the check mark: the item seen again.
      if [ -z "$effect" ]; then
        mark=$(wc -l < "$log")
        open_path "$letter" "${path[@]}" "$k"
        again=$(highlighted "$mark")
        close_menus $((${#path[@]} + 2))
        read -r _ _ again _ <<< "$again"
        [ "$again" != "$checked" ] && effect="check mark: $again"
        screen_grab "$dir/before.xwd"
      fi
      # Full screen, print preview: Escape leaves them, and the screen is as before.
      if [ -n "$effect" ] && grep -q "^$number	escape	" "$list"; then
        xdo key Escape
        sleep 0.5
        screen_grab "$dir/after.xwd"
        box=$(python3 "$top/tools/xwd-check.py" "$dir/kept.xwd" --changed "$dir/after.xwd")
        read -r l _ r _ <<< "$box $box"
        mv "$dir/after.xwd" "$dir/before.xwd"
        [ "$box" != none ] && [ $((r - l)) -gt 3 ] && echo "FAIL Escape did not leave $caption: $box"
      fi
      if [ -n "$effect" ]; then
        echo "ran $number $letter ${path[*]} $caption | $effect"
      else
        echo "quiet $number $letter ${path[*]} $caption"
      fi
      if ! kill -0 "$APP_PID" 2> /dev/null; then echo "FAIL the program ended after $caption"; return; fi
    done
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

# Six sessions side by side, the long menus on their own: Format, Edit,
# Insert, File and Help, View and Window, Tools.
sessions=("${all[4]}" "${all[1]}" "${all[3]}" "${all[0]} ${all[7]}" "${all[2]} ${all[6]}" "${all[5]}")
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
