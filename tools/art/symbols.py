# Draws each symbol on a 24 x 24 grid with one stroke width; black marks,
# white knocks out (the painter turns black into the colour it is given).
import os
HEAD = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">\n'
S = 'fill="none" stroke="#000" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"'
W = 'fill="none" stroke="#fff" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"'
F = 'fill="#000"'
def g(*parts): return HEAD + ''.join(p + '\n' for p in parts) + '</svg>\n'
def s(d): return f'<path d="{d}" {S}/>'
def w(d): return f'<path d="{d}" {W}/>'
def circle(cx, cy, r, style=S): return f'<circle cx="{cx}" cy="{cy}" r="{r}" {style}/>'
def rect(x, y, wd, h, r=0, style=S): return f'<rect x="{x}" y="{y}" width="{wd}" height="{h}" rx="{r}" {style}/>'
CLOUD = "M7 18.5h10a4 4 0 0 0 .6-7.95A5.5 5.5 0 0 0 7.1 9.2 4.65 4.65 0 0 0 7 18.5z"
FOLDER = "M3.5 7.5V17a1.5 1.5 0 0 0 1.5 1.5h14a1.5 1.5 0 0 0 1.5-1.5V9.5A1.5 1.5 0 0 0 19 8h-7l-2-2.5H5A1.5 1.5 0 0 0 3.5 7z"
SPARK = lambda x, y, r: f"M{x} {y-r}C{x+0.18*r} {y-0.2*r} {x+0.2*r} {y-0.18*r} {x+r} {y}C{x+0.2*r} {y+0.18*r} {x+0.18*r} {y+0.2*r} {x} {y+r}C{x-0.18*r} {y+0.2*r} {x-0.2*r} {y+0.18*r} {x-r} {y}C{x-0.2*r} {y-0.18*r} {x-0.18*r} {y-0.2*r} {x} {y-r}z"
DOC = "M6.5 3.5h7l4 4v12a1 1 0 0 1-1 1h-10a1 1 0 0 1-1-1v-15a1 1 0 0 1 1-1zM13.5 3.5v4h4"
symbols = {
  "arrow.down.circle": g(circle(12,12,8.5), s("M12 7.5v8.5M8.5 12.5l3.5 3.5 3.5-3.5")),
  "arrow.down.circle.fill": g(circle(12,12,9.4,F), w("M12 7.5v8.5M8.5 12.5l3.5 3.5 3.5-3.5")),
  "arrow.uturn.backward": g(s("M9 14.5 4.5 10 9 5.5M4.5 10h10a5 5 0 0 1 0 10H11")),
  "bubble.left.and.bubble.right": g(s("M3.5 5.5a2 2 0 0 1 2-2h8a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2H8.5l-3 2.5v-2.5a2 2 0 0 1-2-2z"), s("M18 8.5h.5a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2v2.5l-3-2.5h-4a2 2 0 0 1-2-2v-1")),
  "chart.bar": g(s("M5 20.5v-6M10 20.5v-11M15 20.5v-8M20 20.5V4.5M3.5 20.5h18")),
  "checkmark": g(s("M5 12.5l4.5 4.5L19 7")),
  "checkmark.circle.fill": g(circle(12,12,9.4,F), w("M7.8 12.3l2.9 2.9 5.6-6")),
  "chevron.left.forwardslash.chevron.right": g(s("M7.5 7 2.5 12l5 5M16.5 7l5 5-5 5M13.5 5l-3 14")),
  "circle": g(circle(12,12,8.5)),
  "clock": g(circle(12,12,8.5), s("M12 7v5l3.5 2")),
  "cloud": g(s(CLOUD)),
  "doc.richtext": g(s(DOC), s("M8.5 17.5l2.5-3 2 2 1.5-1.5 1.5 2.5"), circle(9.5,11.5,0.9,F)),
  "doc.text": g(s(DOC), s("M9 12h6M9 15h6M9 18h4")),
  "exclamationmark.circle": g(circle(12,12,8.5), s("M12 7.5v5.5"), circle(12,16.3,1.1,F)),
  "exclamationmark.triangle": g(s("M10.3 4.4a2 2 0 0 1 3.4 0l7.2 12.6a2 2 0 0 1-1.7 3H4.8a2 2 0 0 1-1.7-3z"), s("M12 9v4.5"), circle(12,16.8,1.1,F)),
  "eye.slash": g(s("M2.5 12s3.5-6.5 9.5-6.5 9.5 6.5 9.5 6.5-3.5 6.5-9.5 6.5S2.5 12 2.5 12z"), circle(12,12,3), s("M4 4l16 16")),
  "folder": g(s(FOLDER)),
  "folder.badge.plus": g(s("M20.5 11V9.5A1.5 1.5 0 0 0 19 8h-7l-2-2.5H5A1.5 1.5 0 0 0 3.5 7v10A1.5 1.5 0 0 0 5 18.5h7"), s("M18 14v7M14.5 17.5h7")),
  "gearshape": g(circle(12,12,3), s("M12 2.8l1.6 2.4 2.8-.7.7 2.8 2.4 1.6-1.3 2.6 1.3 2.6-2.4 1.6-.7 2.8-2.8-.7L12 21.2l-1.6-2.4-2.8.7-.7-2.8-2.4-1.6L5.8 12 4.5 9.4l2.4-1.6.7-2.8 2.8.7z")),
  "keyboard": g(rect(2.5,6,19,12,2), s("M6 10h.01M9.3 10h.01M12.6 10h.01M15.9 10h.01M18 10h.01M6 13.5h.01M18 13.5h.01M9 14.5h6")),
  "lock.shield": g(s("M12 2.8 19.5 6v5.5c0 4.6-3.2 8.3-7.5 9.7-4.3-1.4-7.5-5.1-7.5-9.7V6z"), rect(9,11.5,6,4.5,1), s("M10.3 11.5V10a1.7 1.7 0 0 1 3.4 0v1.5")),
  "magnifyingglass": g(circle(10.5,10.5,6), s("M15 15l5.5 5.5")),
  "minus.circle": g(circle(12,12,8.5), s("M8 12h8")),
  "moon.zzz": g(s("M15.5 14.5A7 7 0 0 1 8.6 5a7.5 7.5 0 1 0 10.4 9.2 7 7 0 0 1-3.5.3z"), s("M15 3.5h4l-4 4.5h4")),
  "paintpalette": g(s("M12 3.5a8.5 8.5 0 0 0 0 17c1.3 0 1.9-.9 1.6-1.9l-.3-1c-.4-1.3.5-2.6 1.9-2.6H17a3.5 3.5 0 0 0 3.5-3.5c0-4.4-3.8-8-8.5-8z"), circle(7.8,11,1.1,F), circle(10,7.3,1.1,F), circle(14.5,7.3,1.1,F)),
  "pause.circle": g(circle(12,12,8.5), s("M10 9v6M14 9v6")),
  "pencil": g(s("M4.5 19.5l1-4.2L15.8 5a1.8 1.8 0 0 1 2.5 0l.7.7a1.8 1.8 0 0 1 0 2.5L8.7 18.5z"), s("M14 7l3 3")),
  "photo": g(rect(3.5,5,17,14,2), circle(8.5,9.5,1.5), s("M3.5 16.5l5-4.5 4 3.5 3-2.5 5 4")),
  "photo.on.rectangle.angled": g(s("M6.5 6.8 15 4.5a1.5 1.5 0 0 1 1.8 1l.5 1.8"), rect(4.5,8.5,15.5,11.5,2), s("M4.5 17.5l4.2-3.8 3.5 3 2.6-2.2 5.2 4.3"), circle(15.3,12.3,1.3)),
  "plus": g(s("M12 5v14M5 12h14")),
  "sidebar.right": g(rect(3,5,18,14,2), s("M15 5v14M17.3 8.5h1M17.3 11h1")),
  "sparkles": g(s(SPARK(10,13,6.5)), s(SPARK(18,6,3)), s(SPARK(18.5,18,2.2))),
  "square.dashed": g(s("M5 8V6.5A1.5 1.5 0 0 1 6.5 5H8M11 5h2M16 5h1.5A1.5 1.5 0 0 1 19 6.5V8M19 11v2M19 16v1.5a1.5 1.5 0 0 1-1.5 1.5H16M13 19h-2M8 19H6.5A1.5 1.5 0 0 1 5 17.5V16M5 13v-2")),
  "square.grid.2x2": g(rect(4,4,6.5,6.5,1.5), rect(13.5,4,6.5,6.5,1.5), rect(4,13.5,6.5,6.5,1.5), rect(13.5,13.5,6.5,6.5,1.5)),
  "square.grid.3x3": g(rect(3.5,3.5,17,17,2), s("M9.2 3.5v17M14.8 3.5v17M3.5 9.2h17M3.5 14.8h17")),
  "square.stack.3d.down.right": g(rect(3.5,3.5,11,11,2), s("M17.5 7.5v8a2 2 0 0 1-2 2h-8M20.5 10.5v8a2 2 0 0 1-2 2h-8")),
  "text.viewfinder": g(s("M3.5 8V5.5a2 2 0 0 1 2-2H8M16 3.5h2.5a2 2 0 0 1 2 2V8M20.5 16v2.5a2 2 0 0 1-2 2H16M8 20.5H5.5a2 2 0 0 1-2-2V16M8 9h8M8 12h8M8 15h5")),
  "timer": g(circle(12,13.5,7.5), s("M12 13.5V9.5M10 2.5h4M18 7l1.3-1.3")),
  "trash": g(s("M4 6.5h16M9.5 6.5V4.8a1.3 1.3 0 0 1 1.3-1.3h2.4a1.3 1.3 0 0 1 1.3 1.3v1.7M6 6.5l.9 12.7a1.5 1.5 0 0 0 1.5 1.3h7.2a1.5 1.5 0 0 0 1.5-1.3L18 6.5M10 10.5v6M14 10.5v6")),
  "xmark": g(s("M6 6l12 12M18 6 6 18")),
  "xmark.circle.fill": g(circle(12,12,9.4,F), w("M8.7 8.7l6.6 6.6M15.3 8.7l-6.6 6.6")),
}
for name, svg in symbols.items():
    open(os.path.join('symbols', name + '.svg'), 'w').write(svg)
print(len(symbols))
