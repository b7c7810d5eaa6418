# Sourced by the whole-program scripts: a private Xvfb screen and the word
# processor on it, each with its own home and runtime folders.
#   xvfb_start WORK         starts the screen; sets DISPLAY_NAME (exit 77 when it cannot)
#   program_start WORK LOG PROGRAM [ARGS...]
#                           starts the program, its start-up log in LOG; sets APP_PID.
#                           The store is that of a person who turned the start-up
#                           tips off, unless the script set AdviseAtStartUp itself
#   tips_off HOME           that setting in HOME's settings store, unless it holds one
#   wait_for_line FILE PATTERN   waits up to 20 s for a line of FILE
#   screen_grab OUT.xwd     the screen's pixels as they stand, as an xwd dump
#   window_named NAME       waits up to 10 s for a visible window of that name; prints its id
#   window_gone NAME        waits up to 5 s until no visible window has that name (fails if one stays)
#   wm_start WORK           starts openbox as the screen's window manager (exit 77 without it)
#   session_begin [wm]      a scratch folder $work, Xvfb (and openbox), all ended at exit
#   xdo ARGS...             xdotool on the session's screen
#   answer_file_dialog TITLE PATH  types PATH into the file dialog of that title and confirms it
#                           (fails when no such dialog comes up)
#   wait_for_file FILE      waits up to 10 s for FILE to be there and not empty
#   save_document_as FILE   F12, FILE in the Save Document As dialog: true once FILE is written
#   frame_start LOG PROGRAM [ARGS]  program_start in $work, then its first page and its frame
#                           activated; FRAME names the frame (fails, saying why, when either is missing)
#   menu_keys FRAME KEY [KEYS...]  the frame's menu of that access key from the keyboard,
#                           then the keys of the item
#   exit_by_menu FRAME      File > Exit from the frame; fails when the program does not end
#                           or ends with an error
#   xvfb_stop               ends the program, the window manager and the screen
#   fail MESSAGE...         says MESSAGE and the program's output ($work/app.log), then exits 1
#                           (a script may define its own after sourcing this)
#   dump ARGS...            the script's $tvdump with ARGS, leaks not reported
XVFB_PID=""
WM_PID=""
APP_PID=""
DISPLAY_NAME=""

fail() { echo "$*"; cat "$work/app.log"; exit 1; }
dump() { ASAN_OPTIONS=detect_leaks=0 "$tvdump" "$@"; }

xvfb_start() {
  local work=$1 n=""
  command -v Xvfb > /dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
  # The server picks a free display itself and writes its number once it
  # listens: sessions started side by side never share one.
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do
    n=$(sed -n '1{/^[0-9][0-9]*$/p}' "$work/display" 2> /dev/null || true)
    [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] && break
    n=""
    kill -0 "$XVFB_PID" 2> /dev/null || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 77; }
    sleep 0.05
  done
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 77; }
  DISPLAY_NAME=":$n"
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
}

wm_start() {
  local work=$1 attempt
  command -v openbox > /dev/null || { echo "openbox is not installed" >&2; exit 77; }
  # A manager that could not reach a server busy starting is started again.
  for attempt in 1 2 3; do
    env -u WAYLAND_DISPLAY DISPLAY="$DISPLAY_NAME" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
      openbox --sm-disable > "$work/openbox.log" 2>&1 &
    WM_PID=$!
    # The manager owns the screen once it has set its check window on the root.
    for _ in $(seq 100); do
      DISPLAY="$DISPLAY_NAME" xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && return 0
      kill -0 "$WM_PID" 2> /dev/null || break
      sleep 0.05
    done
    kill -0 "$WM_PID" 2> /dev/null && break
    sleep 0.5
  done
  echo "openbox did not start (attempt $attempt)" >&2
  cat "$work/openbox.log" >&2
  exit 77
}

tips_off() {
  local store="$1/.config/Brevimark/registry"
  grep -q '^i AdviseAtStartUp=' "$store" 2> /dev/null && return 0
  mkdir -p "$(dirname "$store")"
  [ -s "$store" ] || printf '%s\n' 'Brevimark registry 1' > "$store"
  printf '%s\n' '[Software\Brevimark\Tavelmir.1_x\Internal]' 'i AdviseAtStartUp=0' >> "$store"
}

program_start() {
  local work=$1 log=$2 program=$3
  shift 3
  rm -f "$log"
  tips_off "$work/home"
  env -u WAYLAND_DISPLAY DISPLAY="$DISPLAY_NAME" QT_QPA_PLATFORM=xcb HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
    TAVELMIR_STARTUP_LOG="$log" "$program" "$@" >> "$work/app.log" 2>&1 &
  APP_PID=$!
}

wait_for_line() {
  local file=$1 pattern=$2
  for _ in $(seq 1200); do
    grep -q "$pattern" "$file" 2> /dev/null && return 0
    if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2> /dev/null; then break; fi
    sleep 0.05
  done
  grep -q "$pattern" "$file" 2> /dev/null && return 0
  echo "timed out waiting for '$pattern' in $file, which ends:" >&2
  tail -n 5 "$file" >&2 2> /dev/null || true
  return 1
}

# One GetImage of the root window: the screen as it stands. Not xwd -root:
# the program's windows have a colormap of their own (not the root's), so
# xwd reads the screen window by window, and a menu or dialog lying wholly
# inside the frame is read through the frame, where the server gives black
# for the part another window covers.
screen_grab() {
  command -v import > /dev/null || { echo "ImageMagick's import is not installed" >&2; return 1; }
  DISPLAY="$DISPLAY_NAME" import -silent -window root "xwd:$1"
}

# xdotool's own --sync search stops with BadWindow when a window it lists
# closes meanwhile (a menu going away), so the search is only asked again.
window_named() {
  local id=""
  for _ in $(seq 200); do
    id=$(DISPLAY="$DISPLAY_NAME" xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.05
  done
  echo "$id"
}

window_gone() {
  for _ in $(seq 100); do
    [ -z "$(DISPLAY="$DISPLAY_NAME" xdotool search --onlyvisible --name "$1" 2> /dev/null)" ] && return 0
    sleep 0.05
  done
  return 1
}

answer_file_dialog() {
  [ -n "$(window_named "$1")" ] || return 1
  sleep 0.6
  DISPLAY="$DISPLAY_NAME" xdotool key ctrl+a
  DISPLAY="$DISPLAY_NAME" xdotool type --delay 10 "$2"
  DISPLAY="$DISPLAY_NAME" xdotool key Return
  # The first key after a dialog closes can go astray: a key that does nothing.
  sleep 0.8
  DISPLAY="$DISPLAY_NAME" xdotool key shift
  sleep 0.2
}

wait_for_file() {
  for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done
  return 1
}

frame_start() {
  local log=$1
  shift
  program_start "$work" "$log" "$@"
  wait_for_line "$log" '^page ' || { echo "the program painted no page" >&2; return 1; }
  FRAME=$(window_named 'Tavelmir')
  [ -n "$FRAME" ] || { echo "no frame window came up" >&2; return 1; }
  DISPLAY="$DISPLAY_NAME" xdotool windowactivate --sync "$FRAME" 2> /dev/null || true
  sleep 0.5
}

save_document_as() {
  rm -f "$1"
  DISPLAY="$DISPLAY_NAME" xdotool key F12
  answer_file_dialog "Save Document As" "$1" || return 1
  wait_for_file "$1"
}

menu_keys() {
  xdo windowfocus --sync "$1" key alt
  sleep 0.3
  xdo key "$2"
  sleep 0.3
  shift 2
  xdo key "$@"
  sleep 0.5
}

exit_by_menu() {
  local rc=0
  xdo windowfocus --sync "$1" key alt
  sleep 0.3
  xdo key f
  sleep 0.3
  xdo key x
  for _ in $(seq 200); do kill -0 "$APP_PID" 2> /dev/null || break; sleep 0.05; done
  if kill -0 "$APP_PID" 2> /dev/null; then
    echo "the program did not end through File, Exit" >&2
    return 1
  fi
  wait "$APP_PID" || rc=$?
  APP_PID=""
  [ "$rc" = 0 ] || { echo "the program ended with $rc" >&2; return 1; }
}

# Ends PID, killing it when it has not ended 5 s after being asked (a
# program held by a dialog of its own).
stop_pid() {
  kill "$1" 2> /dev/null || return 0
  local state
  for _ in $(seq 50); do
    # Ended: gone, or a child not yet waited for.
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2> /dev/null || true)
    [ -z "$state" ] || [ "$state" = Z ] && break
    sleep 0.1
  done
  kill -9 "$1" 2> /dev/null || true
  wait "$1" 2> /dev/null || true
}

# The usual start of a whole-program test: a scratch folder $work, removed
# with the session at the end, Xvfb, and openbox when asked for ("wm").
session_begin() {
  work=$(mktemp -d)
  trap 'xvfb_stop; rm -rf "$work"' EXIT
  xvfb_start "$work"
  if [ "${1:-}" = wm ]; then wm_start "$work"; fi
}

# xdotool on the session's screen.
xdo() { DISPLAY="$DISPLAY_NAME" xdotool "$@"; }

xvfb_stop() {
  [ -n "$APP_PID" ] && stop_pid "$APP_PID"
  [ -n "$WM_PID" ] && stop_pid "$WM_PID"
  [ -n "$XVFB_PID" ] && stop_pid "$XVFB_PID"
  APP_PID=""
  WM_PID=""
  XVFB_PID=""
}
