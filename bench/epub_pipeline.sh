#!/bin/bash
# The whole headless pipeline of an ePUB book, from nothing to the .epub, as a script of
# quillstead-cli calls: a new project, its type and cover, the import of a manuscript, the
# tagging pass over all chapters, the front matter, the title page and the book.
# usage: bench/epub_pipeline.sh CLI NAME MANUSCRIPT COVER_JPEG
set -euo pipefail
cli=$1 name=$2 manuscript=$3 cover=$4
"$cli" new "$name"
"$cli" set-type "$name" "ePUB Book"
"$cli" set-cover "$name" "$cover" >/dev/null
"$cli" import "$name" "$manuscript" --blank-line yes >/dev/null
"$cli" tag-paragraphs "$name" --all
"$cli" build-front-matter "$name"
"$cli" build-header "$name"
"$cli" make "$name" >/dev/null
