"""Documents the families show, written from a few lines of plain text.

    documents.py text FILE FONT POINTS    a flat ODF text document
    documents.py roff FONT POINTS         groff input (tbl), on standard output
    documents.py sheet FILE POINTS        a flat ODF spreadsheet

The text and roff forms read blocks, one a line: "# heading" (at POINTS),
"## subheading", "| a | b | c" (a row of a table with borders, the first of
a table its header) or a paragraph. The sheet form reads a title (in A1,
bold, at POINTS) and then rows of cells split at "|" from A3 down, the
first the header; numbers are numbers. Each prints the document's text, a
line a block or row, on standard error for the roff form (its standard
output is the groff input) and on standard output for the others.
"""
import re
import sys
from xml.sax.saxutils import escape

NAMESPACES = """xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3\""""


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def blocks(lines):
    """("h1" | "h2" | "p", text) and ("table", rows), in order."""
    rows = []
    for line in lines:
        if not line.strip():
            continue
        if line.startswith("|"):
            rows.append(cells(line))
            continue
        if rows:
            yield "table", rows
            rows = []
        if line.startswith("## "):
            yield "h2", line[3:]
        elif line.startswith("# "):
            yield "h1", line[2:]
        else:
            yield "p", line
    if rows:
        yield "table", rows


def plain(parts):
    for kind, value in parts:
        if kind == "table":
            yield from (" ".join(row) for row in value)
        else:
            yield value


def subheading(points):
    return max(12, points * 6 // 10)


def text_document(path, font, points, parts):
    body = []
    for kind, value in parts:
        if kind == "table":
            out = [f'<table:table table:name="Table{len(body)}" table:style-name="Tbl">',
                   f'<table:table-column table:number-columns-repeated="{len(value[0])}"/>']
            for i, row in enumerate(value):
                out.append("<table:table-row>")
                for cell in row:
                    style = "Head" if i == 0 else "Cell"
                    out.append(f'<table:table-cell table:style-name="Box" office:value-type="string">'
                               f'<text:p text:style-name="{style}">{escape(cell)}</text:p></table:table-cell>')
                out.append("</table:table-row>")
            out.append("</table:table>")
            body.append("".join(out))
        elif kind == "p":
            body.append(f'<text:p text:style-name="Body">{escape(value)}</text:p>')
        else:
            level = kind[1]
            body.append(f'<text:h text:style-name="H{level}" text:outline-level="{level}">{escape(value)}</text:h>')
    face = f"fo:font-family=\"'{font}'\""
    doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NAMESPACES} office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>
<style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"/>
<style:text-properties {face} fo:font-size="11pt"/></style:style>
<style:style style:name="H1" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.4cm"/>
<style:text-properties {face} fo:font-size="{points}pt" fo:font-weight="bold"/></style:style>
<style:style style:name="H2" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.3cm" fo:margin-bottom="0.2cm"/>
<style:text-properties {face} fo:font-size="{subheading(points)}pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Head" style:family="paragraph"><style:text-properties {face} fo:font-size="10pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Cell" style:family="paragraph"><style:text-properties {face} fo:font-size="10pt"/></style:style>
</office:styles>
<office:automatic-styles>
<style:style style:name="Tbl" style:family="table"><style:table-properties style:width="16cm" table:align="left" fo:margin-top="0.3cm" fo:margin-bottom="0.3cm"/></style:style>
<style:style style:name="Box" style:family="table-cell"><style:table-cell-properties fo:padding="0.08cm" fo:border="0.5pt solid #000000"/></style:style>
<style:page-layout style:name="Page"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="1.5cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="Page"/></office:master-styles>
<office:body><office:text>{"".join(body)}</office:text></office:body>
</office:document>
"""
    with open(path, "w", encoding="utf-8") as f:
        f.write(doc)


def roff(font, points, parts):
    def clean(s):
        return s.replace("\\", "\\e").replace("-", "\\-")
    out = [".sp 1.2c", ".ll 16.5c", ".po 2.2c", f".fam {font}", ".ps 11", ".vs 14"]
    for kind, value in parts:
        if kind == "table":
            cols = len(value[0])
            out += [".sp 0.6", ".TS", "allbox;", " ".join(["lb"] * cols), " ".join(["l"] * cols) + "."]
            out += ["\t".join(clean(c) for c in row) for row in value]
            out += [".TE", ".sp 0.6"]
        elif kind == "p":
            out += [".ad b", clean(value), ".sp 0.5"]
        else:
            size = points if kind == "h1" else subheading(points)
            out += [f".ps {size}", f".vs {size + 4}", ".ft B", ".ad l", clean(value), ".ft R", ".ps 11", ".vs 14",
                    ".sp 0.5"]
    return "\n".join(out) + "\n"


def sheet(path, points, title, rows):
    def cell(value, style=None):
        s = f' table:style-name="{style}"' if style else ""
        if re.fullmatch(r"-?\d+(\.\d+)?", value):
            return (f'<table:table-cell{s} office:value-type="float" office:value="{value}">'
                    f"<text:p>{value}</text:p></table:table-cell>")
        return f'<table:table-cell{s} office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'
    body = [f'<table:table-row>{cell(title, "Title")}</table:table-row>',
            "<table:table-row><table:table-cell/></table:table-row>"]
    for i, row in enumerate(rows):
        body.append("<table:table-row>" + "".join(cell(v, "Head" if i == 0 else None) for v in row) +
                    "</table:table-row>")
    doc = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NAMESPACES} office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<style:style style:name="Title" style:family="table-cell"><style:text-properties fo:font-size="{points}pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Head" style:family="table-cell"><style:table-cell-properties fo:background-color="#dde8f3" fo:border-bottom="0.75pt solid #000000"/><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="Wide" style:family="table-column"><style:table-column-properties style:column-width="3.2cm"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="{escape(title.split()[0])}">
<table:table-column table:style-name="Wide" table:number-columns-repeated="{max(len(r) for r in rows)}"/>
{"".join(body)}
</table:table></office:spreadsheet></office:body>
</office:document>
"""
    with open(path, "w", encoding="utf-8") as f:
        f.write(doc)


def main():
    form, args = sys.argv[1], sys.argv[2:]
    lines = sys.stdin.read().splitlines()
    if form == "sheet":
        lines = [l for l in lines if l.strip()]
        rows = [cells(l) for l in lines[1:]]
        sheet(args[0], int(args[1]), lines[0], rows)
        print("\n".join([lines[0]] + [" ".join(r) for r in rows]))
        return
    parts = list(blocks(lines))
    if form == "text":
        text_document(args[0], args[1], int(args[2]), parts)
        print("\n".join(plain(parts)))
    else:
        sys.stdout.write(roff(args[0], int(args[1]), parts))
        sys.stderr.write("\n".join(plain(parts)) + "\n")


main()
