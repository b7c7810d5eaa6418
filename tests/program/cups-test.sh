#!/usr/bin/env bash
# Printing on a real CUPS printer: starts a private cupsd (its own folders and
# socket, so the machine's own printing is untouched) with one queue that
# prints into /dev/null, and runs the system-printer cases of the given test
# program against it (FILTER, by default tvdump's one page), which print and
# find their jobs completed. With PROGRAM, the word processor started under
# Xvfb with "/pt FILE QUEUE" prints the file there and ends by itself.
# Skips (77) when cupsd or lpadmin is missing or the daemon cannot start.
#   cups-test.sh TESTS [FILTER] [PROGRAM]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
tests=$1
filter=${2:-TvdumpPrint.PrintsOnePageOnASystemPrinter}
program=${3:-}
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd" ] || { echo "cups-test: cupsd is not installed (package cups-daemon)"; exit 77; }
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
[ -x "$lpadmin" ] || { echo "cups-test: lpadmin is not installed (package cups-client)"; exit 77; }
work=$(mktemp -d /tmp/tvcups.XXXXXX)
cupsd_pid=""
cleanup() {
  if declare -F xvfb_stop > /dev/null; then xvfb_stop; fi
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2> /dev/null && wait "$cupsd_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/etc/ppd" "$work/etc/ssl" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/run"
cat > "$work/etc/cupsd.conf" << CONF
Listen $work/run/cups.sock
LogLevel warn
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
{
  echo "ServerRoot $work/etc"
  echo "RequestRoot $work/spool"
  echo "TempDir $work/spool/tmp"
  echo "CacheDir $work/cache"
  echo "StateDir $work/state"
  echo "AccessLog $work/log/access_log"
  echo "ErrorLog $work/log/error_log"
  echo "PageLog $work/log/page_log"
  echo "FileDevice Yes"
  # As root the daemon runs its filters as lp; as anyone else, as that user.
  if [ "$(id -u)" = 0 ] && getent passwd lp > /dev/null; then
    echo "User lp"
    echo "Group lp"
    echo "SystemGroup root"
  fi
} > "$work/etc/cups-files.conf"
if [ "$(id -u)" = 0 ] && getent passwd lp > /dev/null; then
  chmod 755 "$work"
  chgrp -R lp "$work/spool" "$work/cache" "$work/state" "$work/log"
  chmod 775 "$work/spool" "$work/spool/tmp" "$work/cache" "$work/state"
fi
"$cupsd" -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" > "$work/log/stdout" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$work/run/cups.sock"
for _ in $(seq 100); do
  [ -S "$CUPS_SERVER" ] && lpstat -r > /dev/null 2>&1 && break
  kill -0 "$cupsd_pid" 2> /dev/null || break
  sleep 0.1
done
if ! lpstat -r > /dev/null 2>&1; then
  echo "cups-test: cupsd did not start"
  cat "$work/log/stdout" "$work/log/error_log" 2> /dev/null || true
  exit 77
fi
"$lpadmin" -p TavelmirTest -E -v file:///dev/null
out=$(QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter="$filter" 2>&1) || {
  echo "$out"
  tail -20 "$work/log/error_log" 2> /dev/null || true
  exit 1
}
echo "$out"
# The case ran against the queue: it did not skip.
if echo "$out" | grep -q '\[  SKIPPED \]'; then exit 1; fi
[ -n "$program" ] || exit 0

# The print-to verb: the program prints the file on the queue and ends by itself.
# shellcheck source=../../tools/xvfb-session.sh
. "$top/tools/xvfb-session.sh"
xvfb_start "$work"
document="$work/Print To.rtf"
printf '{\\rtf1\\ansi Printed from the command line\\par}' > "$document"
before=$(lpstat -W completed -o TavelmirTest 2> /dev/null | wc -l)
program_start "$work" "$work/startup.log" "$program" /pt "$document" TavelmirTest driver port
for _ in $(seq 600); do
  kill -0 "$APP_PID" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$APP_PID" 2> /dev/null; then
  echo "cups-test: the program did not end after printing"
  cat "$work/app.log" 2> /dev/null || true
  exit 1
fi
wait "$APP_PID" || { echo "cups-test: the program failed"; cat "$work/app.log"; exit 1; }
APP_PID=""
after=$before
for _ in $(seq 100); do
  after=$(lpstat -W completed -o TavelmirTest 2> /dev/null | wc -l)
  [ "$after" -gt "$before" ] && break
  sleep 0.1
done
[ "$after" -gt "$before" ] || { echo "cups-test: no completed job from the print-to start"; exit 1; }
echo "the program printed \"$(basename "$document")\" on TavelmirTest and ended"
