#!/bin/bash
# The headless pipeline of an ePUB book as a script of quillstead-cli calls.
#   setup CLI NAME COVER_JPEG       the project made anew: deleted if present, a new project,
#                                   its type (which lays out its folders) and its cover
#   run CLI NAME MANUSCRIPT         the pipeline: the import of the manuscript, the tagging pass
#                                   over all chapters, the front matter, the title page, the book
set -euo pipefail
mode=$1 cli=$2 name=$3
case $mode in
setup)
    "$cli" delete "$name" >/dev/null 2>&1 || true
    "$cli" new "$name"
    "$cli" set-type "$name" "ePUB Book"
    "$cli" set-cover "$name" "$4" >/dev/null
    ;;
run)
    "$cli" import "$name" "$4" --blank-line yes >/dev/null
    "$cli" tag-paragraphs "$name" --all
    "$cli" build-front-matter "$name"
    "$cli" build-header "$name"
    # --no: the End Matter stays as imported, as in the figures taken before make asked about
    # untagged paragraphs (the project is new, so no overwrite question is declined).
    "$cli" --no make "$name" >/dev/null
    ;;
*)
    echo "usage: $0 setup CLI NAME COVER_JPEG | run CLI NAME MANUSCRIPT" >&2
    exit 2
    ;;
esac
