#!/usr/bin/env bash
# Remakes jekyll.docx from jekyll-source.txt as an author's word processor would have it: every
# paragraph of the text one paragraph, the lines starting "# " as Heading 1 (the chapters) and
# _words_ in italics. The text becomes HTML, which LibreOffice opens as a Writer document and saves
# as .docx. The result is committed; run this again only when the source changes.
# Run from anywhere; LibreOffice runs with a throw-away profile.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  printf '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Jekyll</title></head><body>\n'
  awk '
    function flush() {
      if (para == "") return
      gsub(/&/, "\\&amp;", para); gsub(/</, "\\&lt;", para); gsub(/>/, "\\&gt;", para)
      if (substr(para, 1, 2) == "# ") print "<h1>" substr(para, 3) "</h1>"
      else print "<p>" para "</p>"
      para = ""
    }
    /^[[:space:]]*$/ { flush(); next }
    { sub(/^[[:space:]]+/, ""); para = (para == "" ? $0 : para " " $0) }
    END { flush() }
  ' "$here/jekyll-source.txt" | sed -E 's#_([^_]+)_#<i>\1</i>#g'
  printf '</body></html>\n'
} >"$work/jekyll.html"
soffice "-env:UserInstallation=file://$work/profile" --headless --infilter="HTML (StarWriter)" \
  --convert-to "docx:MS Word 2007 XML" --outdir "$work/out" "$work/jekyll.html" >/dev/null
cp "$work/out/jekyll.docx" "$here/jekyll.docx"
