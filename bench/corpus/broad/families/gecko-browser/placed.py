"""The words a page reported (shown.js), placed on the screen.

    placed.py REPORT.json X Y W H

X Y W H is the browser window's inside (without the window manager's
frame), in screen pixels: the page's viewport fills its bottom, across its
whole width. Prints "word<TAB>x<TAB>y<TAB>w<TAB>h" lines.
"""
import json
import sys

page = json.load(open(sys.argv[1], encoding="utf-8"))
x, y, w, h = (float(v) for v in sys.argv[2:6])
d = page["dpr"]
left = x + (w - page["innerWidth"] * d) / 2
top = y + h - page["innerHeight"] * d
for word, wx, wy, ww, wh in page["words"]:
    print(f"{word}\t{left + wx * d}\t{top + wy * d}\t{ww * d}\t{wh * d}")
