#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace namer {

// A window as its frame stands in a capture: the frame's outer rectangle,
// the band at its top that holds its title (empty when it has none), and the
// lowest row either of its sides reaches (below the frame when one side runs
// on under a window in front of it).
struct WindowFrame {
    QRect frame;
    QRect titleBar;
    int sidesEnd = -1;
};

// The windows whose frames stand in `grey` (8-bit grey): rectangles drawn by
// long straight edges, their left and right sides starting at the top one.
// A frame that only lines another one (a window's content frame) is left
// out. When none stands, a capture of one window without its border counts
// as that window if a title bar spans its top.
std::vector<WindowFrame> findWindows(const QImage &grey);

// The window a person looks at: a titled window in front of a much larger
// one (a dialog over it: inside it, or over its lower part, cutting its sides
// off), else the largest. None without windows.
std::optional<WindowFrame> focusWindow(const std::vector<WindowFrame> &windows);

// Whether `text` is a menu bar ("File Edit View Help"): three or more words,
// nearly all of them a program's usual menu names. Such a line is part of a
// window, never its subject.
bool isMenuBar(const QString &text);

// A window title without the program's name after its last dash
// ("parser.c - Mousepad" gives "parser.c"); the text as it is when no single
// word follows a dash and a blank (a command's option, "journalctl -f", stays).
QString withoutProgramName(const QString &title);

} // namespace namer
