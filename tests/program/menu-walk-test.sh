#!/usr/bin/env bash
# Every item of every menu of the real frame, reached as a person reaches it
# under Xvfb with openbox: Alt and the menu's letter, Down to the item, Right
# into a submenu, Return to run it. The program's start-up log lists the
# items of each menu as it opens ("menu-open", "menu-item"), says which item
# the keys highlight ("menu-at", with the whole path from the bar) and when a
# command run from the menus has returned ("menu-ran"), with the texts of the
# message boxes and status messages shown meanwhile. So the walk knows where
# it stands at every level, waits for the program rather than for the clock,
# and tells a stand-in's "not part of this program yet" from a real answer.
# Each item run must show an effect: a window comes up (closed with Escape),
# the screen changes beyond the caret's blink (the document, the status bar,
# the frame), or the item's check mark changes. An item without one, or one
# that only says it is still to come, must be on tests/program/menu-walk.txt,
# which names what later work brings it or why the walk does not run it (the
# program would end, another program is needed); an item listed as still
# to come that shows a real effect fails too, so the list stays true. Disabled items are passed
# over by the keys as by a person and are reported, not run. The menus are
# walked in sessions of their own, side by side.
# KEEP_MENU_WALK=FILE keeps the walk's lines; MENU_WALK_ONLY="e v" walks only
# these menus, in one session.
# Skips (77) when Xvfb, openbox, xdotool or ImageMagick's import is missing.
#   menu-walk-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
for tool in xdotool import openbox Xvfb; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done
list="$top/tests/program/menu-walk.txt"
fixture="$top/tests/fixtures/rtf/menu-walk.rtf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The walk of the menus with these letters in one program: a line per item,
# "ran|standin|quiet|skipped|disabled|gone NUMBER LETTER PATH | EFFECT".
walk_session() {
  local dir=$1
  shift
  mkdir -p "$dir"
  # The walk answers each failing step itself; one must not end the session.
  set +e +o pipefail
  # shellcheck source=../../tools/xvfb-session.sh
  source "$top/tools/xvfb-session.sh"
  trap 'xvfb_stop' EXIT
  xvfb_start "$dir"
  wm_start "$dir"
  local log="$dir/start.log"
  export ASAN_OPTIONS=detect_leaks=0
  # Two windows of a document with something for the items that work on
  # formats, fields, links and the table of contents; copies, as the items
  # save them.
  cp "$fixture" "$dir/first.rtf"
  cp "$fixture" "$dir/second.rtf"
  program_start "$dir" "$log" "$program" "$dir/first.rtf" "$dir/second.rtf"
  wait_for_line "$log" '^page ' || { echo "FAIL the program painted no page"; return 1; }
  xdo() { DISPLAY="$DISPLAY_NAME" xdotool "$@"; }
  local frame
  frame=$(window_named '^Tavelmir')
  xdo windowactivate --sync "$frame" 2> /dev/null || true
  sleep 1
  # Typed words for Undo, and a change that Close asks about.
  xdo key ctrl+End
  xdo type --delay 5 " and typed words"
  sleep 0.3
  # Any window shown, named or not (a pop-up list has no name).
  windows() { xdo search --onlyvisible --class . 2> /dev/null | sort || true; }
  local base
  base=$(windows)
  lines() { wc -l < "$log"; }
  after() { tail -n +"$(($1 + 1))" "$log"; }
  # An item's key: the path above it and its number, or the whole path of a
  # submenu (captions change: "Undo text input"). "menu-item NUMBER STATE
  # CHECK KIND PATH" in.
  key_of() {
    local number kind path
    read -r _ number _ _ kind path <<< "$1"
    if [ "$number" = 0 ] || [ "$kind" = submenu ]; then echo "$path"; else echo "${path% > *} > #$number"; fi
  }
  # Whether an item of the menu at PATH was highlighted after MARK.
  highlighted_in() {
    local n
    for n in $(seq 40); do
      after "$1" | grep '^menu-at ' | grep -qF " $2 > " && return 0
      sleep 0.05
    done
    return 1
  }
  # The items of the menu at PATH as it opened last after MARK; empty when
  # it did not open within a few seconds.
  items=()
  read_items() {
    local mark=$1 path=$2 n
    items=()
    for n in $(seq 60); do
      if after "$mark" | grep -qxF "menu-open $path"; then
        mapfile -t items < <(after "$mark" | awk -v open="menu-open $path" '
          $0 == open { n = 0; delete got; reading = 1; next }
          reading && /^menu-item / { got[n++] = $0; next }
          { reading = 0 }
          END { for (i = 0; i < n; i++) print got[i] }')
        return 0
      fi
      sleep 0.05
    done
    return 1
  }
  # Moves the highlight from the first enabled item of the open menu to the
  # item KEY of ITEMS: Down once per enabled item before it. Waits until the
  # program says the item with that whole path is highlighted.
  highlight() {
    local mark=$1 want=$2 n=0 line at
    for line in "${items[@]}"; do
      [ "$(key_of "$line")" = "$want" ] && break
      read -r _ _ state _ <<< "$line"
      [ "$state" = enabled ] && n=$((n + 1))
    done
    # The first enabled item is highlighted as the menu opens.
    # shellcheck disable=SC2046
    [ "$n" -gt 0 ] && xdo key --delay 8 $(printf 'Down %.0s' $(seq "$n"))
    for _ in $(seq 60); do
      at=$(grep "^menu-at " "$log" | tail -1 || true)
      [ -n "$at" ] && [ "$(key_of "${at/menu-at/menu-item}")" = "$want" ] && return 0
      sleep 0.05
    done
    return 1
  }
  # Opens the menu LETTER (caption TITLE) and the submenus of the keys given;
  # ITEMS then holds the last one's items. Fails when the keys lost their way.
  open_level() {
    local letter=$1 title=$2 mark path key
    shift 2
    mark=$(lines)
    xdo key "alt+$letter"
    path=$title
    read_items "$mark" "$path" || return 1
    for key in "$@"; do
      # The first enabled item must be highlighted before Down counts from it.
      highlighted_in "$mark" "$path" || true
      highlight "$mark" "$key" || return 1
      mark=$(lines)
      xdo key Right
      path=${key}
      read_items "$mark" "$path" || return 1
    done
    highlighted_in "$mark" "$path" || true
  }
  close_menus() {
    local n
    # Each menu open, then the bar, which keeps the keys after the last.
    for n in $(seq $(($1 + 1))); do xdo key Escape; done
    sleep 0.05
  }
  # Closes the windows that came up with Escape, while waiting for the
  # command run after MARK to return; prints their names. One that Escape
  # does not close is taken as part of the screen from then on.
  run_and_close() {
    local mark=$1 new id names="" done=0 n
    for n in $(seq 200); do
      new=$(comm -13 <(echo "$base") <(windows))
      if [ -n "$new" ]; then
        sleep 0.2
        for id in $new; do names+="$(xdo getwindowname "$id" 2> /dev/null || echo window); "; done
        xdo key Escape
        for _ in $(seq 20); do
          [ -z "$(comm -13 <(echo "$base") <(windows))" ] && break
          sleep 0.05
        done
        # A window that is no dialog (help) closes as the window manager closes it.
        for id in $(comm -13 <(echo "$base") <(windows) | grep -Fx "$new"); do
          xdo windowactivate --sync "$id" 2> /dev/null || continue
          [ "$(xdo getactivewindow 2> /dev/null)" = "$id" ] && xdo key alt+F4
          for _ in $(seq 20); do
            xdo search --onlyvisible --class . 2> /dev/null | grep -qx "$id" || break
            sleep 0.05
          done
        done
        # Only those that outlived both stay; a question that came up
        # meanwhile is closed in the next round.
        base=$( (echo "$base"; windows | grep -Fx "$new") | sort -u)
      fi
      if [ "$done" = 1 ]; then break; fi
      # Windows that the command leaves open come up just after it returns.
      if after "$mark" | grep -q '^menu-ran '; then done=1; sleep 0.3; continue; fi
      sleep 0.05
    done
    echo "$names" | awk 'BEGIN { RS = "; " } NF && !seen[$0]++ { printf "%s%s", (n++ ? "; " : ""), $0 }'
  }
  changed() {
    local box l r
    box=$(python3 "$top/tools/xwd-check.py" "$1" --changed "$2" ${3:+"$3"})
    # The caret's blink alone is a column a few pixels wide.
    read -r l _ r _ <<< "$box $box"
    if [ "$box" != none ] && [ $((r - l)) -gt 3 ]; then echo "$box"; fi
  }
  # Runs the item WANT of menu LETTER (TITLE) below the submenus of the
  # keys given once more.
  run_again() {
    local letter=$1 title=$2 want=$3 mark
    shift 3
    open_level "$letter" "$title" "$@" || return 1
    mark=$(lines)
    highlight "$mark" "$want" || return 1
    mark=$(lines)
    xdo key Return
    run_and_close "$mark" > /dev/null
  }
  # The status bar's icon panel and spelling book: the print preview's icon
  # (panel 4's fifth cell) is drawn in the dump IN of the preview and not in
  # OUT, after it; the book (panel 6) in OUT and not in IN.
  preview_icons() {
    local left upper height bottom icon book
    read -r left upper height < <(DISPLAY="$DISPLAY_NAME" xwininfo -id "$frame" |
      awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
           /Height:/ { h = $NF } END { print x, y, h }')
    bottom=$((upper + height))
    icon="$((left + 384 + 4 * 15 + 2)) $((bottom - 20)) 11 16"
    book="$((left + 633 + 4)) $((bottom - 20)) 27 16"
    # shellcheck disable=SC2086
    if [ "$(python3 "$top/tools/xwd-check.py" "$1" --dark-box $icon)" = none ] ||
      [ "$(python3 "$top/tools/xwd-check.py" "$2" --dark-box $icon)" != none ]; then
      echo "FAIL the status bar's print preview icon does not follow $3"
    fi
    # shellcheck disable=SC2086
    if [ "$(python3 "$top/tools/xwd-check.py" "$1" --dark-box $book)" != none ] ||
      [ "$(python3 "$top/tools/xwd-check.py" "$2" --dark-box $book)" = none ]; then
      echo "FAIL the status bar's spelling book does not follow $3"
    fi
  }
  # Walks the level of menu LETTER (TITLE) below the submenus of the keys given.
  walk_level() {
    local letter=$1 title=$2
    shift 2
    local -a keys=("$@") level=()
    local depth=$((${#keys[@]} + 1)) line want number state checked kind path effect mark again said escapes
    if ! open_level "$letter" "$title" "${keys[@]}"; then
      echo "FAIL the keys lost their way opening $title ${keys[*]}"
      close_menus "$depth"
      return
    fi
    level=("${items[@]}")
    close_menus "$depth"
    for line in "${level[@]}"; do
      want=$(key_of "$line")
      read -r _ number _ _ kind path <<< "$line"
      [ "$kind" = submenu ] && { walk_level "$letter" "$title" "${keys[@]}" "$want"; continue; }
      if grep -q "^$number	special	" "$list"; then
        echo "skipped $number $letter $path"
        continue
      fi
      # Two words of the second line selected, for the items that need a
      # selection: the link's, in a right-aligned, indented and spaced paragraph.
      xdo key ctrl+Home Down ctrl+Right ctrl+shift+Right ctrl+shift+Right
      sleep 0.1
      screen_grab "$dir/before.xwd"
      if ! open_level "$letter" "$title" "${keys[@]}"; then
        echo "FAIL the keys lost their way opening $title ${keys[*]} for $path"
        # The next item starts from the frame again.
        close_menus "$depth"
        xdo key Escape
        xdo windowactivate --sync "$frame" 2> /dev/null || true
        continue
      fi
      line=""
      for again in "${items[@]}"; do [ "$(key_of "$again")" = "$want" ] && line=$again; done
      if [ -z "$line" ]; then
        echo "gone $number $letter $path"
        close_menus "$depth"
        continue
      fi
      read -r _ number state checked kind path <<< "$line"
      if [ "$state" = disabled ]; then
        echo "disabled $number $letter $path"
        close_menus "$depth"
        continue
      fi
      mark=$(lines)
      if ! highlight "$mark" "$want"; then
        echo "FAIL the keys lost their way to $path"
        close_menus "$depth"
        continue
      fi
      mark=$(lines)
      xdo key Return
      effect=$(run_and_close "$mark")
      if ! after "$mark" | grep -q '^menu-ran '; then
        echo "FAIL $path did not return"
        kill -0 "$APP_PID" 2> /dev/null || { echo "FAIL the program ended after $path"; return; }
        continue
      fi
      said=$(after "$mark" | sed -n 's/^\(message\|status\) //p' | grep -E 'is not part of this program yet|is not available yet' | head -1 || true)
      if [ -n "$effect" ]; then
        effect="window: $effect"
      else
        grep -qE "^$number	(escape[0-9]*|toggle)	" "$list" && cp "$dir/before.xwd" "$dir/kept.xwd"
        screen_grab "$dir/after.xwd"
        again=$(changed "$dir/before.xwd" "$dir/after.xwd")
        [ -n "$again" ] && effect="screen: $again"
      fi
      # Else the check mark, seen as the menu opens again.
      if [ -z "$effect" ]; then
        open_level "$letter" "$title" "${keys[@]}" || true
        for again in "${items[@]}"; do
          [ "$(key_of "$again")" = "$want" ] || continue
          read -r _ _ _ again _ <<< "$again"
          [ "$again" != "$checked" ] && effect="check mark: $again"
        done
        close_menus "$depth"
      fi
      # Full screen, print preview: Escape leaves them (print preview's
      # magnifying glass takes one first), and the screen is as before.
      escapes=$(grep "^$number	escape" "$list" | cut -f2 | sed -n 's/^escape\([0-9]*\)$/\1/p' | head -1 || true)
      if [ -n "$effect" ] && grep -q "^$number	escape[0-9]*	" "$list"; then
        cp "$dir/after.xwd" "$dir/in.xwd"
        # shellcheck disable=SC2046
        xdo key --delay 300 $(printf 'Escape %.0s' $(seq "${escapes:-1}"))
        sleep 0.5
        screen_grab "$dir/after.xwd"
        again=$(changed "$dir/kept.xwd" "$dir/after.xwd")
        [ -n "$again" ] && echo "FAIL ${escapes:-1} Escape did not leave $path: $again"
        [ "$number" = 290 ] && preview_icons "$dir/in.xwd" "$dir/after.xwd" "$path"
      fi
      # A window of the frame's work area that takes the document's place:
      # its item again hides it, and the screen is as before.
      if [ -n "$effect" ] && grep -q "^$number	toggle	" "$list"; then
        run_again "$letter" "$title" "$want" "${keys[@]}" || echo "FAIL the keys lost their way running $path again"
        sleep 0.3
        screen_grab "$dir/after.xwd"
        again=$(changed "$dir/kept.xwd" "$dir/after.xwd")
        [ -n "$again" ] && echo "FAIL $path again did not give the screen back: $again"
      fi
      if [ -n "$said" ]; then
        echo "standin $number $letter $path | $said"
      elif [ -n "$effect" ]; then
        echo "ran $number $letter $path | $effect"
      else
        echo "quiet $number $letter $path"
      fi
      if ! kill -0 "$APP_PID" 2> /dev/null; then echo "FAIL the program ended after $path"; return; fi
    done
  }
  local letter title
  for letter in "$@"; do
    title=$(sed -n 's/^menu //p' "$log" | awk -v l="$letter" 'tolower($0) ~ "&" l { print; exit }')
    walk_level "$letter" "$title"
  done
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
    standin)
      if [ "$listed" != later ]; then
        echo "says it is still to come and is not listed as to come: $number $rest"
        status=1
      fi
      ;;
    ran)
      # A quiet item may find something to do in what the items before it left.
      if [ "$listed" = later ]; then
        echo "listed as $listed but shows an effect: $number $rest"
        status=1
      fi
      ;;
  esac
done < <(grep -E '^(ran|quiet|standin) ' "$work/walk.txt")
echo "$(grep -c '^ran ' "$work/walk.txt" || true) items ran with an effect, $(grep -c '^standin ' "$work/walk.txt" || true) said they are still to come, $(grep -c '^quiet ' "$work/walk.txt" || true) listed without one, $(grep -c '^skipped ' "$work/walk.txt" || true) not run as listed, $(grep -c '^disabled ' "$work/walk.txt" || true) disabled, $(grep -c '^gone ' "$work/walk.txt" || true) gone"
[ -n "${KEEP_MENU_WALK:-}" ] && cp "$work/walk.txt" "$KEEP_MENU_WALK"
exit "$status"
