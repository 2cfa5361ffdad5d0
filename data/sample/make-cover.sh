#!/usr/bin/env bash
# Makes cover.jpg beside this script from make-cover.cpp (Qt 6 Gui and the DejaVu fonts).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -O1 -o "$work/make-cover" "$here/make-cover.cpp" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make-cover" "$here/cover.jpg"
