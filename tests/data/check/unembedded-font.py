#!/usr/bin/env python3
# Writes unembedded-font.pdf: 24 pages of 5 x 8 in (360 x 576 pt), each with one line of text set
# in Helvetica, which the PDF names but does not carry (no /FontFile): a book interior that passes
# every rule of the printer's check but the one for embedded fonts. Run it in this folder.
pages = 24
objects = []  # bodies of objects 1..n

def add(body):
    objects.append(body)
    return len(objects)

catalog = add(None)
tree = add(None)
font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
kids = []
for n in range(1, pages + 1):
    text = b"BT /F1 12 Tf 72 500 Td (Page %d of a book whose font is not embedded.) Tj ET" % n
    content = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text))
    kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 360 576] "
                    b"/Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>" % (tree, font, content)))
objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % tree
objects[tree - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
    b" ".join(b"%d 0 R" % k for k in kids), pages)

out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
offsets = []
for i, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n%s\nendobj\n" % (i, body)
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for off in offsets:
    out += b"%010d 00000 n \n" % off
out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
open("unembedded-font.pdf", "wb").write(bytes(out))
