#!/usr/bin/env bash
# check_layering.sh SRC CLOSURES TOOL QT_INCLUDE_DIRS ENTITIES
#   SRC       the source tree (src/)
#   CLOSURES  "target: dep dep ..." lines of the engine targets' link closures
#   TOOL      the headless tool, which must load no Qt Gui or Widgets library
#   QT_INCLUDE_DIRS  ;-separated include directories of Qt Widgets and Qt Gui
#   ENTITIES  ;-separated queue folders of src/sync (VTQ_SYNC_ENTITIES)
# Prints every breach and exits 1 when there is one.
set -u
src=$1 closures=$2 tool=$3 qtdirs=$4 entities=${5-}
entities=${entities//;/ }
fail=0
breach() { echo "layering: $*"; fail=1; }

# Folder -> include prefixes it may not use (a folder above it, or a sibling it must not see).
rules=(
  "platform:core/ api/ sync/ ui/ app/"
  "core:api/ sync/ ui/ app/"
  "api:sync/ ui/ app/"
  "api/json:api/documents/ api/http/ api/bulk/"
  "api/documents:api/http/ api/bulk/"
  "api/http:api/documents/ api/bulk/"
  "sync:ui/ app/"
  "ui:app/"
)
# Inside sync/: the engine and the worker pattern know no queue, and a queue's folder no other
# queue's (only Filas, the queue registry, wires them together).
[ -n "$entities" ] || breach "no queue folders given"
for e in engine workers $entities; do
  others=""
  for o in $entities; do [ "$o" = "$e" ] || others="$others sync/$o/"; done
  [ "$e" = workers ] || others="$others sync/workers/"
  rules+=("sync/$e:$others sync/Filas")
done
for rule in "${rules[@]}"; do
  dir=${rule%%:*}
  [ -d "$src/$dir" ] || continue
  for prefix in ${rule#*:}; do
    while IFS= read -r hit; do
      [ -n "$hit" ] && breach "$hit includes $prefix, which $dir/ may not see"
    done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$prefix" "$src/$dir" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
  done
done

# Qt Gui and Widgets headers below ui/: every header name those modules install.
names=$(for d in ${qtdirs//;/ }; do
          for m in QtWidgets QtGui; do [ -d "$d/$m" ] && ls "$d/$m"; done
          case $d in */QtWidgets|*/QtGui) ls "$d";; esac
        done 2>/dev/null | grep -E '^Q[A-Za-z0-9]+$|\.h$' | sort -u)
[ -n "$names" ] || breach "no Qt Gui/Widgets header names found in $qtdirs"
pattern=$(printf '%s\n' $names QtWidgets QtGui | sed 's/\./\\./g' | paste -sd'|')
for dir in platform core api sync; do
  [ -d "$src/$dir" ] || continue
  while IFS= read -r hit; do
    [ -n "$hit" ] && breach "$hit: Qt Gui/Widgets below ui/"
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]((QtWidgets|QtGui)/)?($pattern)[>\"]" "$src/$dir" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
done

# Link closures of the engine targets.
while IFS= read -r line; do
  case " ${line#*:} " in
    *" Qt6::Widgets "*|*" Qt6::Gui "*) breach "${line%%:*} links Qt Gui or Widgets:${line#*:}";;
  esac
done < "$closures"

# The headless tool as the loader sees it.
if ! out=$(ldd "$tool" 2>&1); then
  breach "ldd $tool failed: $out"
elif grep -qE 'libQt6(Widgets|Gui)' <<<"$out"; then
  breach "$(basename "$tool") loads $(grep -oE 'libQt6(Widgets|Gui)[^ ]*' <<<"$out" | paste -sd' ')"
fi

[ $fail -eq 0 ] && echo "layering: ok"
exit $fail
