#!/usr/bin/env bash
# Fails, naming the files, when a C++ source file of the tree differs from what
# clang-format writes with the root .clang-format. Fix them with
# clang-format -i <file>.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# One run over every file; each difference is said as "<file>:<line>:<col>: error: ...".
bad=()
if [ ${#files[@]} -gt 0 ]; then
  mapfile -t bad < <(clang-format --dry-run -Werror "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not as clang-format writes them (clang-format -i to fix):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} source files as clang-format writes them."
