#!/usr/bin/env bash
# Records every pinned result of the tests anew, after a change that is meant to change them
# (new content, a new generation rule, a new picture):
#
#   scripts/regenerate_goldens.sh [BUILD_DIR]
#
# BUILD_DIR defaults to ./build; build it first (scripts/build.sh build), since half of the tests
# read its game folder. Every test whose source includes "support/golden_files.h" runs with
# VAULTMERE_REGENERATE_GOLDEN=1, which makes it write what it got into its golden file under
# tests/ (text, one line per case) instead of failing; then the same tests run again without the
# switch and must pass. Review the diff of the golden files (git diff -- tests) before you commit
# it: every line in it is a result the change moved. docs/content.md lists the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
tests="$build/vaultmere_tests"
[ -x "$tests" ] || { echo "no $tests: build first (scripts/build.sh ${1:-build})" >&2; exit 2; }

# The suites of every test file that keeps a golden file.
suites=$(grep -rl --include='*_test.cpp' '#include "support/golden_files.h"' "$here/tests" |
         xargs sed -n 's/^TEST\(_F\|_P\)\?(\([A-Za-z0-9_]*\),.*/\2/p' | sort -u)
[ -n "$suites" ] || { echo "no test keeps a golden file" >&2; exit 2; }
# A suite by its name, and with the prefix of its instances (value-parametrised suites).
filter=$(printf '%s.*:*/%s.*:' $(for s in $suites; do echo "$s $s"; done))
filter="${filter%:}"
echo "regenerating the goldens of: $(echo $suites)"

cd "$build"
VAULTMERE_REGENERATE_GOLDEN=1 "$tests" --gtest_filter="$filter" --gtest_brief=1
echo "checking them without the switch"
"$tests" --gtest_filter="$filter" --gtest_brief=1
echo "golden files changed:"
git -C "$here" status --short -- tests
