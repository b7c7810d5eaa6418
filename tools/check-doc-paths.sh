#!/usr/bin/env bash
# The map and the room guides name only what exists. Fails when
# docs/ARCHITECTURE.md, docs/notes/*.md or a room's README.md names a path
# (dir/file.ext or dir/ under a top folder of the tree) that does not exist,
# when ARCHITECTURE.md reaches 16 KB, when a README is longer than 40 lines,
# or when a step of a walk names a function its file does not hold.
# A walk step is a numbered line of the "## Walks" section: its first
# backticked path is the file, the backticked names after it its functions
# ("`shell/core/window/DocumentKeys.cpp` `TDocumentKeys::KeyDown`").
# Then it plants a wrong path, a missing function and a long README in a
# copy of the documents and sees each refused.
#   tools/check-doc-paths.sh [top]
# Backticks in the planted texts are Markdown, not commands.
# shellcheck disable=SC2016
set -u
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
tops='foundation|document|formats|editing|language|pictures|shell|commandbars|dialogs|setup|platform|resources|tests|bench|fuzz|tools|docs|cmake'

# Every path a document names: a known top folder at the start of a word
# (so "build/tools/x" names nothing), then folders and an optional file.
paths_of() {
  grep -oE "(^|[^A-Za-z0-9_./-])($tops)/[A-Za-z0-9_.*/-]*" "$1" \
    | sed -E 's/^[^a-z]//; s/[.,:;)]+$//' | sort -u
}

exists() {  # root path -> whether the path (maybe a glob) exists under root
  local root=$1 path=$2
  if [[ "$path" == *'*'* ]]; then
    compgen -G "$root/$path" > /dev/null
  else
    [ -e "$root/$path" ]
  fi
}

# A walk's functions in the file named with them: the last part of each name
# followed by "(", and every qualifier (a class or namespace) in the file too.
check_walks() {  # root map -> prints breaches
  local root=$1 map=$2
  awk '/^## /{walks = ($0 ~ /^## Walks/)} walks && /^[[:space:]]*[0-9]+\./' "$map" |
    while IFS= read -r line; do
      local file="" name
      while IFS= read -r token; do
        if [ -z "$file" ]; then
          [[ "$token" =~ ^($tops)/.+\.(cpp|h)$ ]] && file=$token
          continue
        fi
        [[ "$token" =~ ^[A-Za-z_~][A-Za-z0-9_:~]*$ ]] || continue
        if [ ! -f "$root/$file" ]; then
          echo "$map: walk names $token in $file, which does not exist"
          continue
        fi
        name=${token##*::}
        if ! grep -qE "(^|[^A-Za-z0-9_])${name}[[:space:]]*\(" "$root/$file"; then
          echo "$map: walk names $token, but $file holds no $name("
        fi
        local qualifier=${token%::*}
        if [ "$qualifier" != "$token" ]; then
          for part in ${qualifier//::/ }; do
            grep -qw -- "$part" "$root/$file" || echo "$map: walk names $token, but $file never names $part"
          done
        fi
      done < <(grep -oE '`[^`]+`' <<< "$line" | tr -d '`')
      [ -n "$file" ] || echo "$map: walk step names no file: $line"
    done
}

check_docs() {  # root docs-root -> prints every breach
  local root=$1 docs=$2 doc rel path
  local map="$docs/docs/ARCHITECTURE.md"
  if [ ! -f "$map" ]; then
    echo "docs/ARCHITECTURE.md is missing"
  elif [ "$(wc -c < "$map")" -ge 16384 ]; then
    echo "docs/ARCHITECTURE.md is $(wc -c < "$map") bytes: it must stay under 16 KB"
  fi
  [ -f "$map" ] && check_walks "$root" "$map"
  while IFS= read -r doc; do
    rel=${doc#"$docs"/}
    if [[ "$rel" == */README.md && "$(wc -l < "$doc")" -gt 40 ]]; then
      echo "$rel has $(wc -l < "$doc") lines: a room's README keeps to 40"
    fi
    while IFS= read -r path; do
      [ -z "$path" ] && continue
      exists "$root" "$path" || echo "$rel names $path, which does not exist"
    done < <(paths_of "$doc")
  done < <(
    { [ -f "$map" ] && echo "$map"
      find "$docs/docs/notes" -name '*.md' 2>/dev/null
      find "$docs" -mindepth 2 -name README.md \
        -not -path "$docs/build*" -not -path "$docs/.git/*" -not -path "$docs/Testing/*"
    } | sort -u)
}

status=0
out=$(check_docs "$top" "$top")
if [ -n "$out" ]; then
  echo "$out"
  status=1
fi

# The check refuses what it is meant to: each plant in a copy of the
# documents, one at a time, must be named.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy_docs() {
  rm -rf "$work/docs-copy"
  mkdir -p "$work/docs-copy"
  (cd "$top" && { ls docs/ARCHITECTURE.md; find docs/notes -name '*.md' 2>/dev/null
                  find . -mindepth 2 -name README.md -not -path './build*' -not -path './.git/*' \
                    -not -path './Testing/*' | sed 's|^\./||'; } | tar -cf - -T -) |
    (cd "$work/docs-copy" && tar -xf -)
}
plant() {  # what it shows | file | text appended | what the breach names
  copy_docs
  printf '%b\n' "$3" >> "$work/docs-copy/$2"
  if ! check_docs "$top" "$work/docs-copy" | grep -qF -- "$4"; then
    echo "FAIL: a planted $1 in $2 is not refused"
    status=1
  fi
}
plant "wrong path" docs/ARCHITECTURE.md 'See `formats/rtf/NoSuchReader.cpp`.' 'formats/rtf/NoSuchReader.cpp'
plant "wrong folder" tools/README.md 'Scripts in tools/nowhere/ too.' 'tools/nowhere/'
plant "missing function" docs/ARCHITECTURE.md '\n## Walks\n1. `editing/EditEntry.cpp` `NoSuchEditEntry`' 'NoSuchEditEntry'
plant "long README" bench/README.md "$(printf 'line\\n%.0s' $(seq 1 41))" 'bench/README.md has'
exit "$status"
