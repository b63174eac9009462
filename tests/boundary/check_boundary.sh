#!/usr/bin/env bash
# The engine boundary, read from the sources: check_boundary.sh [ROOT]
#  - game/ includes the C++ standard library and the engine's public headers, nothing else
#    (the library headers in /usr/include would compile there: the build cannot stop them);
#  - a public platform header (any not under a detail/ folder) includes only the standard
#    library and other public platform headers, and names no library type;
#  - an engine module includes only the modules platform/CMakeLists.txt says it uses, so the
#    folder graph is the one the build declares (platform/core uses none);
#  - platform/ never includes game/.
# Each fault is one line, FILE:LINE: what; the exit status is 1 when there is any.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

faults=0
fault() {
  echo "$1: $2"
  faults=$((faults + 1))
}

# Standard headers are bare lower-case names: <vector>, <cstdint>.
standard='^[a-z_]+$'
library_type='\b(SDL_[A-Za-z]+|GL(enum|uint|int|float|double|sizei|boolean|char|bitfield|void)|EGL[A-Za-z]+|bt[A-Z][A-Za-z0-9]*|sqlite3[a-z_]*|ImGui[A-Za-z]*|Im(Draw|Font|Vec|Texture|Gui)[A-Za-z0-9]*|glm::|nlohmann::|CLI::|stbi_[a-z_]+)'

# check_includes FILE QUOTED: angle includes must be standard headers; quoted ones must match
# QUOTED and name no engine-internal header.
check_includes() {
  local file=$1 quoted=$2 number text name
  while IFS=: read -r number text; do
    if [[ $text =~ include[[:space:]]*\<([^>]*)\> ]]; then
      name=${BASH_REMATCH[1]}
      [[ $name =~ $standard ]] || fault "$file:$number" "includes the library header <$name>"
    elif [[ $text =~ include[[:space:]]*\"([^\"]*)\" ]]; then
      name=${BASH_REMATCH[1]}
      if [[ ! $name =~ $quoted ]]; then
        fault "$file:$number" "includes \"$name\", which is no public engine header"
      elif [[ $name == */detail/* ]]; then
        fault "$file:$number" "includes the engine-internal header \"$name\""
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
}

# Library names in code, comments and texts left out.
check_types() {
  local file=$1 number text
  while IFS=: read -r number text; do
    fault "$file:$number" "names a library type: $text"
  done < <(sed -E 's#//.*$##; s#/\*.*\*/##g; s/"([^"\\]|\\.)*"/""/g' "$file" | grep -nE "$library_type" | grep -v '^[0-9]*:[[:space:]]*#[[:space:]]*include')
}

while IFS= read -r file; do
  check_includes "$file" '^(game|platform)/'
done < <(find game -name '*.h' -o -name '*.cpp' | sort)

while IFS= read -r file; do
  check_includes "$file" '^platform/'
  check_types "$file"
done < <(find platform -name '*.h' -not -path '*/detail/*' | sort)

while IFS=: read -r file number _; do
  fault "$file:$number" "the engine includes the game"
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' platform)

# USES of each engine_module(NAME USES ... LIBS ...) in platform/CMakeLists.txt.
declare -A uses
while read -r name rest; do
  uses[$name]=" $rest "
done < <(sed 's/#.*//' platform/CMakeLists.txt | tr '\n' ' ' | grep -o 'engine_module([^)]*)' |
         sed -E 's/^engine_module\(//; s/\)$//; s/ LIBS .*//; s/ USES / /')

while IFS=: read -r file number text; do
  module=${file#platform/}
  module=${module%%/*}
  [[ $text =~ \"platform/([a-z_]+)/ ]] || continue
  used=${BASH_REMATCH[1]}
  [[ $used == "$module" || ${uses[$module]-} == *" $used "* ]] ||
    fault "$file:$number" "platform/$module includes platform/$used, which platform/CMakeLists.txt does not list among its USES"
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/' platform)

if ((faults)); then
  echo "$faults boundary fault(s)"
  exit 1
fi
