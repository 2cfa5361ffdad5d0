#!/usr/bin/env bash
# Remakes the LibreOffice-made fixtures of the word-processor conversion from their sources:
#  formatted.fodt (an italic word and a footnote) -> formatted.odt, formatted.rtf, formatted.docx;
#  tracked.fodt (a tracked deletion, changes recorded) -> tracked.doc, which keeps the deletion
#  as a tracked change, so the import must drop the deleted words.
# Run from anywhere; LibreOffice runs with a throw-away profile.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
convert() { soffice "-env:UserInstallation=file://$profile" --headless --convert-to "$1" --outdir "$here" "$here/$2" >/dev/null; }
convert odt formatted.fodt
convert rtf formatted.fodt
convert "docx:MS Word 2007 XML" formatted.fodt
convert doc tracked.fodt
