#!/bin/bash
# The whole-process figures, side by side in one run (hyperfine), in a data folder of their own:
#  - the headless ePUB pipeline (bench/epub_pipeline.sh run: import, tagging, front matter,
#    title page, make; the project is made before each run, untimed) against pandoc turning the same text,
#    written as Markdown with one heading per chapter, into an EPUB;
#  - the import of a .docx against LibreOffice's own conversion of the same file to text;
#  - the window's start-up after the splash, with the largest book current (offscreen and
#    under Xvfb);
#  - the peak memory of `quillstead-cli make` on the 8 MB book.
# Needs the inputs of bench/make_inputs.sh. Results go to OUT (markdown tables and JSON).
# usage: [RUNS_1MB=7] [RUNS_8MB=3] bench/compare.sh [BUILD_DIR] [INPUTS] [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(realpath "${1:-build}")
IN=$(realpath "${2:-$BUILD/bench-inputs}")
OUT=$(realpath -m "${3:-$BUILD/bench-results}")
CLI=$BUILD/bin/quillstead-cli
APP=$BUILD/bin/quillstead
mkdir -p "$OUT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
"$CLI" list >/dev/null # the first run installs the data folder
profile="file://$work/office-profile"

for mb in 1 8; do
    name="Book $mb MB"
    RUNS=$([ $mb = 1 ] && echo "${RUNS_1MB:-7}" || echo "${RUNS_8MB:-3}")
    echo "== ePUB pipeline vs pandoc, $mb MB"
    hyperfine --style basic --warmup 1 --runs "$RUNS" \
        --prepare "'$here/epub_pipeline.sh' setup '$CLI' '$name' '$IN/cover.jpg' >/dev/null 2>&1" \
        --export-markdown "$OUT/pipeline-${mb}mb.md" --export-json "$OUT/pipeline-${mb}mb.json" \
        -n "quillstead-cli pipeline" "'$here/epub_pipeline.sh' run '$CLI' '$name' '$IN/manuscript-${mb}mb-utf8.txt'" \
        -n "pandoc" "pandoc -f markdown -t epub3 --metadata title='The Harbour Lantern' -o '$work/pandoc-${mb}mb.epub' '$IN/manuscript-${mb}mb.md'"

    # The preparation ran before pandoc too: the project is made again for the import.
    "$here/epub_pipeline.sh" setup "$CLI" "$name" "$IN/cover.jpg" >/dev/null 2>&1
    "$here/epub_pipeline.sh" run "$CLI" "$name" "$IN/manuscript-${mb}mb-utf8.txt" 2>/dev/null

    echo "== .docx import vs LibreOffice to text, $mb MB"
    hyperfine --style basic --warmup 1 --runs "$RUNS" \
        --export-markdown "$OUT/docx-${mb}mb.md" --export-json "$OUT/docx-${mb}mb.json" \
        -n "quillstead-cli import .docx" "'$CLI' import '$name' '$IN/manuscript-${mb}mb-utf8.docx' --blank-line yes" \
        -n "soffice --convert-to txt" "soffice -env:UserInstallation=$profile --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '$work/office' '$IN/manuscript-${mb}mb-utf8.docx'"
    # The import replaced the tagged texts: the book is made once more for what follows.
    "$here/epub_pipeline.sh" setup "$CLI" "$name" "$IN/cover.jpg" >/dev/null 2>&1
    "$here/epub_pipeline.sh" run "$CLI" "$name" "$IN/manuscript-${mb}mb-utf8.txt" 2>/dev/null
done

echo "== peak memory of make, 8 MB book"
for run in 1 2 3; do
    /usr/bin/time -v "$CLI" make "Book 8 MB" 2>&1 >/dev/null | grep -E "Maximum resident|Elapsed" | sed "s/^\s*/run $run: /"
done | tee "$OUT/make-memory.txt"

# The 8 MB book was made last, so it is the current project.
echo "== window start-up after the splash, 8 MB book current (20 starts each)"
for platform in offscreen xvfb; do
    for run in $(seq 20); do
        if [ $platform = offscreen ]; then
            QT_QPA_PLATFORM=offscreen QUILLSTEAD_NO_SPLASH_WAIT=1 QUILLSTEAD_STARTUP_TIMING=1 "$APP" 2>&1 >/dev/null
        else
            QUILLSTEAD_NO_SPLASH_WAIT=1 QUILLSTEAD_STARTUP_TIMING=1 xvfb-run -a "$APP" 2>&1 >/dev/null
        fi
    done | sed -n 's/^window shown \([0-9]*\) us.*/\1/p' | sort -n |
        awk -v p=$platform '{a[NR]=$1} END {printf "%s: median %.1f ms, min %.1f ms, max %.1f ms (%d starts)\n", p, a[int((NR+1)/2)]/1000, a[1]/1000, a[NR]/1000, NR}'
done | tee "$OUT/startup.txt"
