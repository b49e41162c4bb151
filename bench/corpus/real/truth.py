"""The legible words of one capture, from what each window showed.

    truth.py SCENE_DIR X Y W H
    truth.py --text TEXT       (the legible words of a text)

SCENE_DIR holds one file per window, NN.tsv in stacking order (the lowest
first). Its first line is the window's frame on the screen, "x y w h"; each
further line is a word shown in it, either "word<TAB>x<TAB>y<TAB>w<TAB>h" with
its box on the screen, or a line of text whose words fill the window. A word
counts when its box lies inside the captured rectangle X Y W H and no window
above its own covers any of it. Words are runs of letters and digits, in
lower case, of three characters or more with a letter among them.
"""
import glob
import os
import re
import sys

WORD = re.compile(r"[^\W_]+")


def legible(word):
    return len(word) >= 3 and any(c.isalpha() for c in word)


def inside(box, area):
    x, y, w, h = box
    ax, ay, aw, ah = area
    return x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah


def overlaps(box, area):
    x, y, w, h = box
    ax, ay, aw, ah = area
    return x < ax + aw and ax < x + w and y < ay + ah and ay < y + h


def main():
    if sys.argv[1] == "--text":
        print(" ".join(sorted({w for w in WORD.findall(sys.argv[2].lower()) if legible(w)})))
        return
    scene = sys.argv[1]
    capture = tuple(float(v) for v in sys.argv[2:6])
    windows = []
    for path in sorted(glob.glob(os.path.join(scene, "*.tsv"))):
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        frame = tuple(float(v) for v in lines[0].split())
        words = []
        for line in lines[1:]:
            fields = line.split("\t")
            if len(fields) == 5:
                words.append((fields[0], tuple(float(v) for v in fields[1:])))
            else:
                words.extend((w, frame) for w in WORD.findall(line))
        windows.append((frame, words))
    kept = set()
    for i, (frame, words) in enumerate(windows):
        above = [f for f, _ in windows[i + 1:]]
        for word, box in words:
            word = word.lower()
            if legible(word) and inside(box, capture) and not any(overlaps(box, a) for a in above):
                kept.add(word)
    print(" ".join(sorted(kept)))


main()
