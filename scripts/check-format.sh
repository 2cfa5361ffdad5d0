#!/usr/bin/env bash
# Fails when any C++ file of the tree differs from what .clang-format makes of it.
# Debian 12's clang-format 14 is the reference; install-deps.sh "test" installs it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "formatting: clean"
