#!/usr/bin/env bash
# The program's start-up log names each installable service "real" or
# "null"; the nulls are exactly those tests/program/still-null.txt lists,
# each with what replaces it: a new stand-in fails, and so does a listed
# one that became real (the list is then out of date).
# Skips (77) when Xvfb cannot start.
#   still-null-test.sh PROGRAM
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
work=$(mktemp -d)
# shellcheck source=../../tools/xvfb-session.sh
source "$top/tools/xvfb-session.sh"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work"
program_start "$work" "$work/start.log" "$program"
wait_for_line "$work/start.log" '^page ' || fail "the program painted no page"
grep -q '^service ' "$work/start.log" || fail "the start-up log names no services"
sed -n 's/^service \(.*\) null$/\1/p' "$work/start.log" | sort > "$work/null.txt"
sed -n 's/^service \(.*\) real$/\1/p' "$work/start.log" | sort > "$work/real.txt"
{ grep -v '^#' "$top/tests/program/still-null.txt" || true; } | cut -f1 | sed '/^$/d' | sort > "$work/listed.txt"
status=0
while read -r name; do
  echo "\"$name\" is a stand-in the list does not name: install the real one or list what replaces it"
  status=1
done < <(comm -23 "$work/null.txt" "$work/listed.txt")
while read -r name; do
  echo "\"$name\" is real now: take it off tests/program/still-null.txt"
  status=1
done < <(comm -12 "$work/real.txt" "$work/listed.txt")
while read -r name; do
  echo "\"$name\" is listed but the program names no such service"
  status=1
done < <(comm -23 "$work/listed.txt" <(sort -u "$work/null.txt" "$work/real.txt"))
[ "$status" -eq 0 ] && echo "$(wc -l < "$work/real.txt") services real, $(wc -l < "$work/null.txt") still to come as listed"
exit "$status"
