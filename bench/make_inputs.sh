#!/bin/bash
# Makes the inputs of the benchmarks and of bench/compare.sh in OUT (default: build/bench-inputs):
# the generated manuscripts (about 1 MB and 8 MB, 99 chapters) in UTF-8 and Windows-1252, the same
# texts as Markdown, a cover picture, a .docx of each UTF-8 manuscript written by LibreOffice, and
# a .doc that LibreOffice made of the 1 MB .docx.
# usage: bench/make_inputs.sh [BUILD_DIR] [OUT]
set -euo pipefail
BUILD=${1:-build}
OUT=${2:-$BUILD/bench-inputs}
"$BUILD/bin/make_manuscripts" "$OUT"

# LibreOffice with a profile of its own, so that a running office of the user is not touched.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for mb in 1 8; do
    src="$OUT/manuscript-${mb}mb-utf8.txt"
    [ -s "${src%.txt}.docx" ] && [ "${src%.txt}.docx" -nt "$src" ] && continue
    soffice -env:UserInstallation="file://$profile" --headless \
        --infilter="Text (encoded):UTF8,CRLF,," --convert-to docx:"MS Word 2007 XML" \
        --outdir "$OUT" "$src" >/dev/null
    ls -l "${src%.txt}.docx"
done
doc="$OUT/manuscript-1mb-utf8.doc"
if ! { [ -s "$doc" ] && [ "$doc" -nt "${doc%.doc}.docx" ]; }; then
    soffice -env:UserInstallation="file://$profile" --headless --convert-to doc --outdir "$OUT" \
        "${doc%.doc}.docx" >/dev/null
    ls -l "$doc"
fi
