#!/usr/bin/env bash
# The floors of the source tree as "never" rules: a file of the first folder
# never includes a header of the second. Prints every breach and fails.
#   tools/check-floors.sh [top]
set -u
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2

# folder (a prefix of the file's path) | never these (prefixes of included paths)
rules='
foundation/|document/ formats/ editing/ shell/
document/|formats/ editing/ shell/
formats/|shell/ editing/
editing/|shell/ commandbars/
platform/*.h|platform/posix/ platform/qt/ platform/fake/
platform/*.cpp|platform/posix/ platform/qt/ platform/fake/
'
# Outside platform/ nothing names an implementation of a platform interface:
# the program gets them through the platform/*.h interfaces and the one
# install point. Test harnesses (tests/, fuzz/, bench/) install fakes.
implementations='platform/posix/ platform/qt/ platform/fake/'
install_points='shell/core/startup/ProgramServices.cpp'
harnesses='tests/ fuzz/ bench/'

status=0
includes_of() {  # file -> the quoted includes it names
  sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$1"
}
breach() {
  echo "$1 includes \"$2\": $3 never includes $4"
  status=1
}
files=$(find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)

while IFS='|' read -r from never; do
  [ -z "$from" ] && continue
  for file in $files; do
    # shellcheck disable=SC2254
    case "$file" in
      $from*) ;;
      *) continue ;;
    esac
    # platform/*.h means the interface files themselves, not subfolders.
    case "$from" in platform/\*.*) [[ "$file" == platform/*/* ]] && continue ;; esac
    for inc in $(includes_of "$file"); do
      for bad in $never; do
        [[ "$inc" == "$bad"* ]] && breach "$file" "$inc" "$from" "$bad"
      done
    done
  done
done <<< "$rules"

for file in $files; do
  [[ "$file" == platform/* ]] && continue
  skip=0
  for h in $harnesses; do [[ "$file" == "$h"* ]] && skip=1; done
  for p in $install_points; do [[ "$file" == "$p" ]] && skip=1; done
  [ "$skip" = 1 ] && continue
  for inc in $(includes_of "$file"); do
    for bad in $implementations; do
      [[ "$inc" == "$bad"* ]] && breach "$file" "$inc" "code outside platform/" "$bad"
    done
  done
done

# A room is a folder a person can take in: at most 45 source files directly.
while read -r count dir; do
  if [ "$count" -gt 45 ]; then
    echo "$dir holds $count source files directly: more than 45, give it sub-rooms"
    status=1
  fi
done < <(for file in $files; do dirname "$file"; done | sort | uniq -c)

[ "$status" = 0 ] && echo "Floors: clean"
exit "$status"
