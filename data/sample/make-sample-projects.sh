#!/usr/bin/env bash
# Makes sample-projects.json beside this script again: the sample-projects test, run with
# QS_WRITE_SAMPLE_PROJECTS=1, makes the three projects with the headless tool and writes their rows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${QS_BUILD_DIR:-$here/../../build}
cmake --build "$build" --target quillstead-cli tst_samplebooks
test=$(find "$build" -type f -name tst_samplebooks -perm -u+x | head -n 1)
QS_WRITE_SAMPLE_PROJECTS=1 QS_BIN_DIR="$build/bin" QT_QPA_PLATFORM=offscreen \
    "$test" committedProjectsAreWhatTheProgramMakes
