#!/usr/bin/env bash
# One rule, one place: arithmetic the program does in one header is not
# written again elsewhere. Each rule is a pattern, the files that are its
# home, and an allow-list of places where the same text means something
# else. Prints every hit outside them and fails.
#   tools/check-one-rule.sh [top]
set -u
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2

# The product's sources; tests work expected values out by hand on purpose.
rooms='foundation document formats editing shell commandbars dialogs language pictures platform setup tools'
status=0

# rule name | extended regex | home (path prefixes, space-separated)
rules='
date-time arithmetic|\b(86400|25569|719468|146097|109205)(\.0)?\b|\b[Hh]ours? *\* *(60|3600)\b|\* *1440\.0\b|foundation/text/DateTime.
twips to millimetres or points|2540(\.0)? */ *1440|25\.4 */ *1440|1440(\.0)? */ *25\.4|[Tt]wips[A-Za-z_]*\)? */ *20(\.0)?\b|[Pp]oints?[A-Za-z_.()]* *\* *20(\.0)?\b|kTwipsPerPoint|foundation/Units. foundation/LayoutUnits. foundation/Rounding.
rounding|std::l?l?round *\(|std::(rint|nearbyint) *\(|\bqRound(64)? *\(|\+ *0\.5\)|foundation/Rounding.
'

# path:text that may match | why it is right there
allowed='
foundation/settings/OptionsSections.cpp:ReadInteger("Width", 1440|envelope sizes in twips: 1440 is one inch, not minutes
foundation/settings/OptionsSections.cpp:ReadInteger("Height", 1440|envelope sizes in twips: 1440 is one inch, not minutes
platform/qt/QtCanvas.cpp:QPointF(p.X + 0.5, p.Y + 0.5)|pixel centres for the polygon path, no rounding
commandbars/core/TextSearch.cpp:case 160: code = 10;|a character of the search text (the no-break space), not a command
pictures/MetafilePlayer.cpp:case mmTwips:|a metafile mapping mode: one row of the table that gives the logical unit of each mode in millimetres
'

is_allowed() {  # file line-text -> 0 when an allow-list entry covers it
  local file=$1 text=$2 entry path snippet
  while IFS='|' read -r entry _; do
    [ -z "$entry" ] && continue
    path=${entry%%:*}
    snippet=${entry#*:}
    [ "$file" = "$path" ] && [[ "$text" == *"$snippet"* ]] && return 0
  done <<< "$allowed"
  return 1
}

files=$(for r in $rooms; do [ -d "$r" ] && find "$r" \( -name '*.h' -o -name '*.cpp' \) -print; done | sort)

while IFS= read -r rule; do
  [ -z "$rule" ] && continue
  name=${rule%%|*}
  rest=${rule#*|}
  home=${rest##*|}
  pattern=${rest%|*}
  scope=()
  for file in $files; do
    skip=0
    for h in $home; do [[ "$file" == "$h"* ]] && skip=1; done
    [ "$skip" = 0 ] && scope+=("$file")
  done
  while IFS= read -r hit; do
    [ -z "$hit" ] && continue
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    # Comments name the numbers they explain.
    code=${text%%//*}
    grep -qE "$pattern" <<< "$code" || continue
    is_allowed "$file" "$text" && continue
    echo "$file:$line: $name belongs in ${home}:${text}"
    status=1
  done < <(grep -nHE "$pattern" "${scope[@]}")
done <<< "$rules"

# Bare command numbers: where the generated header names a command, the code
# that runs, enables or compares commands says cmd::NAME, not the number.
registry=resources/Commands.txt
if [ -f "$registry" ]; then
  numbers=$(sed -n -E 's/^([0-9]+) [A-Z].*/\1/p' "$registry" | paste -sd'|')
  command_use="(case|command *[=!]=|Execute(WithArgument)?\(|IsCommandEnabled\(|GetCheckState\(|IsCommandChecked\(|k[A-Za-z]*(Command|Special)[A-Za-z]* *=|, *k[A-Za-z]*(Command|Special)[A-Za-z]* *=) *\(?($numbers)\b"
  # Below shell/ the header cannot be included (the floors): those rooms
  # keep a named constant of their own for the few commands they hand over.
  scope=()
  for file in $files; do
    case "$file" in shell/* | commandbars/* | dialogs/*) scope+=("$file") ;; esac
  done
  while IFS= read -r hit; do
    [ -z "$hit" ] && continue
    file=${hit%%:*}
    rest=${hit#*:}
    is_allowed "$file" "${rest#*:}" && continue
    echo "$file:${rest%%:*}: bare command number; say cmd::NAME:${rest#*:}"
    status=1
  done < <(grep -nHE "$command_use" "${scope[@]}")
fi

[ "$status" = 0 ] && echo "One rule, one place: clean"
exit "$status"
