#!/bin/bash
# shellcheck disable=SC2317 # prepare, ours and theirs are called through quietly
# The whole-process figures, side by side in one run, in a data folder of their own:
#  - the headless ePUB pipeline (bench/epub_pipeline.sh run: import, tagging, front matter,
#    title page, make; the project is made before each run, untimed) against pandoc turning the same text,
#    written as Markdown with one heading per chapter, into an EPUB;
#  - the import of a .docx against LibreOffice's own conversion of the same file to text;
#  - the import of a .doc (1 MB; LibreOffice saves it as .docx, which our reader reads) against
#    LibreOffice's conversion of the same file to .docx alone: what our part adds;
#  - the window's start-up after the splash, with the largest book current (offscreen and
#    under Xvfb);
#  - the peak memory of `quillstead-cli make` on the 8 MB book.
# Ours and theirs take turns, run by run (after one untimed run of each): on a shared machine a
# slow spell of a second or two would otherwise fall on a whole block of our short runs and on
# none of theirs, or the other way round. Medians decide; min, max and mean are shown too.
# Needs the inputs of bench/make_inputs.sh. Results go to OUT (markdown tables and JSON).
# SIZES=1 runs the 1 MB comparisons only (the memory and start-up figures need the 8 MB book).
# ONLY=print runs the print book's comparison alone (RUNS_PRINT runs, default 3).
# usage: [RUNS_1MB=7] [RUNS_8MB=3] [SIZES="1 8"] bench/compare.sh [BUILD_DIR] [INPUTS] [OUT]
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

# quietly WHAT COMMAND...: runs the command without its output; a failure stops the script with
# the command's error output.
quietly() {
    local what=$1
    shift
    "$@" >/dev/null 2>"$work/stderr" || { echo "$what failed:" >&2; cat "$work/stderr" >&2; exit 1; }
}

# side_by_side RUNS OUT_NAME OURS_NAME THEIRS_NAME: runs the shell functions ours and theirs in
# turn (prepare, when defined, untimed before each of ours) and writes OUT/OUT_NAME.md and .json.
side_by_side() {
    local runs=$1 outName=$2 oursName=$3 theirsName=$4 times=$work/times-$2 i t0 t1 t2
    : >"$times"
    for i in $(seq 0 "$runs"); do
        if declare -F prepare >/dev/null; then quietly "preparing" prepare; fi
        t0=$EPOCHREALTIME
        quietly "$oursName" ours
        t1=$EPOCHREALTIME
        quietly "$theirsName" theirs
        t2=$EPOCHREALTIME
        [ "$i" -eq 0 ] || echo "$t0 $t1 $t2" >>"$times" # run 0 is the warm-up
    done
    awk -v ours="$oursName" -v theirs="$theirsName" -v md="$OUT/$outName.md" -v json="$OUT/$outName.json" '
        { a[NR] = ($2 - $1) * 1000; b[NR] = ($3 - $2) * 1000 }
        function sortn(x, n,   i, j, v) { for (i = 2; i <= n; i++) { v = x[i]; for (j = i - 1; j >= 1 && x[j] > v; j--) x[j + 1] = x[j]; x[j + 1] = v } }
        function median(x, n) { return n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2 }
        function list(x, n,   i, s) { s = ""; for (i = 1; i <= n; i++) s = s (i > 1 ? ", " : "") sprintf("%.2f", x[i]); return s }
        END {
            n = NR
            json_a = list(a, n); json_b = list(b, n)
            for (i = 1; i <= n; i++) { sa += a[i]; sb += b[i] }
            sortn(a, n); sortn(b, n)
            ma = median(a, n); mb = median(b, n)
            print "| Command | Median [ms] | Mean [ms] | Min [ms] | Max [ms] | Relative (medians) |" > md
            print "|:---|---:|---:|---:|---:|---:|" > md
            printf "| `%s` | %.1f | %.1f | %.1f | %.1f | 1.00 |\n", ours, ma, sa / n, a[1], a[n] > md
            printf "| `%s` | %.1f | %.1f | %.1f | %.1f | %.2f |\n", theirs, mb, sb / n, b[1], b[n], mb / ma > md
            printf "{\"runs\": %d, \"%s\": [%s], \"%s\": [%s], \"median_ms\": [%.2f, %.2f], \"ratio_of_medians\": %.2f}\n", n, ours, json_a, theirs, json_b, ma, mb, mb / ma > json
            printf "  %-30s median %8.1f ms  (min %.1f, max %.1f, %d runs)\n", ours, ma, a[1], a[n], n
            printf "  %-30s median %8.1f ms  (min %.1f, max %.1f, %d runs)\n", theirs, mb, b[1], b[n], n
            printf "  ratio of the medians: %.1f\n", mb / ma
        }' "$times"
}

# The print book of the 1 MB manuscript (6x9, contents and running heads on): our whole build,
# every layout pass included, against LibreOffice's own single conversion of the document our
# build saved. The floor is ours at most 2.5 times theirs: a ratio of the medians of 0.4 or more.
print_book() {
    local pname="Print 1 MB" rtf="$work/print-1mb.rtf"
    quietly "new print project" "$CLI" new "$pname"
    quietly "print type" "$CLI" set-type "$pname" "Print Book"
    for kv in "TrimSize=6x9" "ShowContents=1" "ShowHeaderText=1" "FontName=Liberation Serif"; do
        quietly "set ${kv%%=*}" "$CLI" set "$pname" "${kv%%=*}" "${kv#*=}"
    done
    quietly "print import" "$CLI" import "$pname" "$IN/manuscript-1mb-utf8.txt" --indent 5
    quietly "first print build" "$CLI" make "$pname"
    cp "$("$CLI" get "$pname" "HTML File Name")" "$rtf"
    ours() { "$CLI" make "$pname"; }
    theirs() { soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/office" "$rtf"; }
    side_by_side "${RUNS_PRINT:-3}" "print-1mb" "quillstead-cli make (print)" "soffice --convert-to pdf"
}
if [ "${ONLY:-}" = print ]; then
    echo "== print book vs LibreOffice's conversion of its document, 1 MB"
    print_book
    exit 0
fi

sizes=${SIZES:-1 8}
for mb in $sizes; do
    name="Book $mb MB"
    RUNS=$([ $mb = 1 ] && echo "${RUNS_1MB:-7}" || echo "${RUNS_8MB:-3}")
    echo "== ePUB pipeline vs pandoc, $mb MB"
    prepare() { "$here/epub_pipeline.sh" setup "$CLI" "$name" "$IN/cover.jpg"; }
    ours() { "$here/epub_pipeline.sh" run "$CLI" "$name" "$IN/manuscript-${mb}mb-utf8.txt"; }
    theirs() {
        pandoc -f markdown -t epub3 --metadata title='The Harbour Lantern' -o "$work/pandoc-${mb}mb.epub" \
            "$IN/manuscript-${mb}mb.md"
    }
    side_by_side "$RUNS" "pipeline-${mb}mb" "quillstead-cli pipeline" "pandoc"
    unset -f prepare

    echo "== .docx import vs LibreOffice to text, $mb MB"
    ours() { "$CLI" import "$name" "$IN/manuscript-${mb}mb-utf8.docx" --blank-line yes; }
    theirs() {
        soffice -env:UserInstallation="$profile" --headless --convert-to 'txt:Text (encoded):UTF8' \
            --outdir "$work/office" "$IN/manuscript-${mb}mb-utf8.docx"
    }
    side_by_side "$RUNS" "docx-${mb}mb" "quillstead-cli import .docx" "soffice --convert-to txt"
    if [ "$mb" = 1 ]; then
        echo "== .doc import vs LibreOffice to .docx, $mb MB"
        ours() { "$CLI" import "$name" "$IN/manuscript-${mb}mb-utf8.doc" --blank-line yes; }
        theirs() {
            soffice -env:UserInstallation="$profile" --headless --convert-to 'docx:MS Word 2007 XML' \
                --outdir "$work/office" "$IN/manuscript-${mb}mb-utf8.doc"
        }
        side_by_side "$RUNS" "doc-${mb}mb" "quillstead-cli import .doc" "soffice --convert-to docx"
    fi
    # The import replaced the tagged texts: the book is made once more for what follows.
    "$here/epub_pipeline.sh" setup "$CLI" "$name" "$IN/cover.jpg" >/dev/null 2>&1
    "$here/epub_pipeline.sh" run "$CLI" "$name" "$IN/manuscript-${mb}mb-utf8.txt" 2>/dev/null
done

case " $sizes " in *" 8 "*) ;; *) exit 0 ;; esac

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
