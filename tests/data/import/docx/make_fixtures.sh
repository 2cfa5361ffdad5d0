#!/usr/bin/env bash
# Writes the .docx fixtures of this folder from their sources: notes.docx by pandoc from notes.md
# (headings, emphasis, strong, sub- and superscript, a hard line break, footnotes), changes.docx by
# LibreOffice from changes.fodt (tracked changes, a footnote, a heading, italic, bold and underlined
# spans). The reader's tests assert their exact text.
set -euo pipefail
cd "$(dirname "$0")"
pandoc notes.md -o notes.docx
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
soffice -env:UserInstallation="file://$profile" --headless --convert-to docx changes.fodt --outdir . >/dev/null
