#!/usr/bin/env bash
# The static check: cppcheck over every source and test of a configured build
# (its compile_commands.json), with the agreed checks and the suppressions in
# cmake/cppcheck-suppressions.txt. Generated sources in the build tree are not
# checked. Exits non-zero when there is a finding.
#
#   bash cmake/static-check.sh [build dir, default build/dev]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/dev}"
jobs="${JOBS:-4}"
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "static check: $db is missing; configure first (make configure)" >&2
  exit 2
fi
work="$build/static-check"
mkdir -p "$work/cache"
# The framework's headers are system headers to the compiler (no warnings in
# their macros' expansions), but the checker must read them to know the macros.
sed -e 's#-isystem \([^ ]*/platform/mfc/include\)#-I\1#g' "$db" > "$work/compile_commands.json"
cppcheck --project="$work/compile_commands.json" -i "$build/" \
  --library=googletest --enable=style,warning,performance --max-configs=1 \
  --suppressions-list="$root/cmake/cppcheck-suppressions.txt" --inline-suppr \
  --cppcheck-build-dir="$work/cache" -j "$jobs" --quiet --error-exitcode=1 \
  --template='{file}:{line}: {severity}: {message} [{id}]'
echo "static check: clean"
