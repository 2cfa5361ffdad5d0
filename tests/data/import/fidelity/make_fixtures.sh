#!/bin/bash
# Makes the manuscripts of the fidelity tests from novel.md, as other programs write them:
#  - novel.docx by pandoc (tracked changes from the insertion and deletion spans);
#  - novel-lo.docx, novel.odt and novel.doc by LibreOffice, each converted from pandoc's .docx
#    (LibreOffice keeps the tracked changes as such in every format);
#  - novel-gfm.md, the Markdown an author gets from pandoc out of that .docx with its changes
#    accepted, with its scene break written as a thematic break.
# The results are committed; run this again only when novel.md changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$here"
pandoc novel.md -f markdown -t docx -o novel.docx
pandoc novel.docx --track-changes=accept -f docx -t gfm | sed 's/^\\\* \\\* \\\*$/* * */' >novel-gfm.md
profile="file://$work/profile"
for fmt in odt doc; do
    soffice -env:UserInstallation="$profile" --headless --convert-to "$fmt" --outdir "$work" novel.docx >/dev/null
    cp "$work/novel.$fmt" "novel.$fmt"
done
soffice -env:UserInstallation="$profile" --headless --convert-to docx:"MS Word 2007 XML" --outdir "$work/lo" novel.odt >/dev/null
cp "$work/lo/novel.docx" novel-lo.docx
