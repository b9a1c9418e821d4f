#!/usr/bin/env bash
# Fails, printing clang-format's diff, when C++ lines changed since a base are not formatted with
# .clang-format; untouched lines are not looked at. Passes when there is nothing to check.
#
# Base: $VTQ_FORMAT_BASE when set; else the merge base with origin/main, or with main; on main
# itself (or with neither) the commit before HEAD, or HEAD when HEAD is a merge or the only commit
# the clone has. Changes not committed yet are checked too (the working tree against the base).
#   bash scripts/check-format.sh          check
#   git clang-format "$(git merge-base HEAD main)"   format those lines in place
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "check-format: $1; nothing checked"
  exit 0
}

git rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "not a git working tree"
git rev-parse --verify -q HEAD >/dev/null || skip "no commit yet"
# git-clang-format and clang-format: Debian's clang-format package (version 14)
sub=""
for v in "" -14; do
  if command -v "git-clang-format$v" >/dev/null && command -v "clang-format$v" >/dev/null; then
    sub=clang-format$v
    break
  fi
done
[ -n "$sub" ] || { echo "check-format: git-clang-format not found (Debian package clang-format)"; exit 1; }

head=$(git rev-parse HEAD)
base=${VTQ_FORMAT_BASE:-}
if [ -z "$base" ]; then
  for ref in origin/main main; do
    git rev-parse --verify -q "$ref^{commit}" >/dev/null || continue
    mb=$(git merge-base HEAD "$ref" 2>/dev/null || true)   # none in a shallow clone
    if [ -n "$mb" ] && [ "$mb" != "$head" ]; then
      base=$mb
      break
    fi
  done
fi
if [ -z "$base" ]; then
  if git rev-parse --verify -q 'HEAD^2' >/dev/null; then
    base=$head   # a merge: its branches were checked against their own base
  else
    base=$(git rev-parse --verify -q 'HEAD~1^{commit}' || echo "$head")
  fi
fi
echo "check-format: lines changed since $(git rev-parse --short "$base") ($(git log -1 --format=%s "$base"))"

# git-clang-format 14 exits 0 whether or not it has a diff to show: its output tells.
out=$(GIT_PAGER=cat git -c color.ui=never -c core.quotepath=off "$sub" --binary "$sub" --diff \
  --extensions c,h,cc,cpp,cxx,hpp,hxx "$base" 2>&1) || { echo "$out"; exit 1; }
if grep -q '^diff --git' <<<"$out"; then
  echo "$out"
  echo "check-format: changed lines above are not formatted; fix them with: git clang-format $base"
  exit 1
fi
echo "check-format: ok (${out:-nothing to format})"
