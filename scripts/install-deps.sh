#!/usr/bin/env bash
# Installs what Quillstead needs on Debian 12. "build": to build and run the programs;
# "test": also what the tests use (LibreOffice, EPUBCheck with Java, poppler, Xvfb, Chromium);
# "bench": also what the benchmarks and bench/compare.sh use (Google Benchmark, pandoc, GNU time).
# Safe to run again: apt-get only installs what is missing.
# Fonts: the window edits long texts in DejaVu Sans Mono (fonts-dejavu-core) and the print
# books name Liberation Serif (fonts-liberation), so both belong to "build".
set -euo pipefail
what=${1:-build}
build_pkgs=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6
            libzip-dev libdeflate-dev libcmark-gfm-dev libcmark-gfm-extensions-dev libxml2-dev adwaita-icon-theme fonts-liberation fonts-dejavu-core)
test_pkgs=(clang-format libreoffice-writer-nogui epubcheck default-jre-headless poppler-utils xvfb xauth chromium)
bench_pkgs=(libbenchmark-dev pandoc time)
pkgs=("${build_pkgs[@]}")
if [ "$what" = test ] || [ "$what" = bench ]; then pkgs+=("${test_pkgs[@]}"); fi
if [ "$what" = bench ]; then pkgs+=("${bench_pkgs[@]}"); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
