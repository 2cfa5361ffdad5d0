#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" build
"$here/scripts/build.sh"
exec "${QS_BUILD_DIR:-$here/build}/bin/quillstead" "$@"
