#pragma once

#include "Namer/RecognizedText.h"
#include "Namer/WindowFrames.h"
#include "Platform/OcrEngine.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>
#include <vector>

namespace namer {

// The windows of a capture as its lines are placed among them: every frame,
// the window a person looks at, and the lists, entries and text boxes inside
// that one (frames clear of its sides and bottom, below its title bar).
// The rule that marks a line of another window than the one in view.
inline constexpr const char *kOutsideWindowRule = "outside the window in view";

struct WindowScene {
    std::vector<WindowFrame> windows;
    std::optional<WindowFrame> focus;
    std::vector<QRect> controls;
};

WindowScene windowScene(const QImage &grey);

// The rules that give a line its role, each marking `line` (its role and
// facts.roleRule) and answering whether it did. `box` is the line's box.
// A menu bar is furniture wherever it stands.
bool markMenuBar(RecognizedLine &line);
// A line outside the window in view (another window, the desktop, a panel)
// or on its title bar is furniture: the layout joins lines of windows side
// by side, so a line is the window's when a third of it lies inside.
bool markOutsideWindow(RecognizedLine &line, QRect box, const WindowScene &scene);
// A line inside one of the window's controls is a field: its data, not its
// own words.
bool markField(RecognizedLine &line, QRect box, const WindowScene &scene);

// Marks a column of short lines that stands beside the main text of `area`
// (a sidebar's links) and the heading over it as furniture, as a toolbar is:
// a person names a page by its own heading, not by its sidebar's, though
// that may be set as large or stand higher. A gutter's numbers hold no
// words and stay as they are.
void markNavigationColumns(QList<RecognizedLine> &lines, const QList<platform::OcrLine> &reads, const QRect &area);

// The title of the window in view, read from its bar, as a line of its own.
std::optional<RecognizedLine> windowTitleLine(const QImage &grey, const WindowScene &scene);

// Measures each line's facts (reads[i] is lines[i]'s engine line) in the
// capture `grey` among `scene`'s windows; roles are left as they are.
void measureFacts(QList<RecognizedLine> &lines, const QList<platform::OcrLine> &reads, const QImage &grey,
                  const WindowScene &scene);

// Marks each line with its place among the capture's windows by the rules
// above, in turn: menu bars, other windows and the desktop around the one a
// person looks at are furniture, its controls' lines fields, a navigation
// column furniture; a line measured or read with something beside it is
// measured or read again without it; and with `readTitle` that window's
// title bar is read as its title. Each line's facts are measured as well.
void placeInWindows(QList<RecognizedLine> &lines, const QList<platform::OcrLine> &reads, const QImage &grey,
                    bool readTitle);

} // namespace namer
