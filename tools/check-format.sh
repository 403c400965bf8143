#!/usr/bin/env bash
# Checks that every C++ file is formatted as the repository's .clang-format says. Lists the
# files that differ and exits non-zero; `tools/check-format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

# One clang-format run over all files; each difference is reported as file:line:col.
report=$(clang-format --dry-run "${files[@]}" 2>&1)
unformatted=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: warning: code should be clang-formatted' <<<"$report" | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
    echo "Not formatted with .clang-format (fix with tools/check-format.sh --fix):"
    sed 's/^/  /' <<<"$unformatted"
    exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says."
