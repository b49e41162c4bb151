#pragma once

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace namer {

// Where a line stands in the windows of a capture: in the window a person
// looks at (`content`), in a list, entry or text box of that window
// (`field`: its data rather than its own words), on that window's title bar
// (`windowTitle`), or elsewhere (`furniture`: menu bars, other windows, the
// desktop's panel). Every line stays in the text; only content, fields and
// the window's title may name the capture.
enum class LineRole { content, windowTitle, furniture, field };

// What a line is judged by besides its text, measured where the capture is
// read (a line restored from storage has none). Pixels are the capture's as
// recognition reads it.
struct LineFacts {
    QRect box;
    int letterHeight = 0;
    // The width of the letters' strokes over their height: bold type stands
    // heavier than body text of its size.
    double strokeWeight = 0;
    // The frame of the window the line lies in (empty when none holds it),
    // the share of the capture it covers, and its layer: 0 the window a
    // person looks at, 1 a window that one stands over, 2 any other, -1 a
    // capture without windows.
    QRect window;
    double windowShare = 0;
    int windowLayer = -1;
    // The line's top left within its window, each from 0 to 1 (-1 outside).
    double acrossWindow = -1;
    double downWindow = -1;
    // Blank pixels to the nearest line above and below that shares columns
    // with it (-1: none).
    int spaceAbove = -1;
    int spaceBelow = -1;
    // Other lines that start at its left edge, one under the other close by,
    // as a list's, a table's column or a sidebar's lines do.
    int columnMates = 0;
    // The rule that set the line's role (empty: none did).
    const char *roleRule = "";
};

// One recognized line. `height` and `top` are fractions of the image height;
// `top` is the top of the line's box, measured from the image's top edge, and
// `height` the size of its text (how tall its letters stand). An `unsure`
// line (the engine doubts its reading: icons, thumbnails and textures read as
// letters) stays in the text but is never a title nor among the largest lines
// of a prompt. `sureText`, when set, is the part of `text` that may name a
// capture: the text without the doubtful words at its ends.
struct RecognizedLine {
    QString text;
    double height = 0;
    double top = 0;
    bool unsure = false;
    QString sureText{};
    LineRole role = LineRole::content;
    LineFacts facts{};

    // What the line gives a title: its sure text, else all of it.
    const QString &title() const { return sureText.isEmpty() ? text : sureText; }

    friend bool operator==(const RecognizedLine &, const RecognizedLine &);

    // Keys "text", "height", "top", "unsure" when it is, "sure" when set and
    // "role" ("windowTitle", "furniture" or "field") when not content.
    QJsonObject toJson() const;
    static RecognizedLine fromJson(const QJsonObject &object);
};

// The recognized text of one image; `lines` are kept sorted by `top` (stable).
class RecognizedTextResult {
public:
    RecognizedTextResult() = default;
    explicit RecognizedTextResult(QList<RecognizedLine> lines);

    const QList<RecognizedLine> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // Every line, top to bottom, joined with "\n".
    QString fullText() const;
    // The model prompt's digest within `budget` characters (graphemes).
    QString promptText(int budget) const;
    // The line a person names the capture by: decideTitle(lines()).title
    // (see TitleDecision.h).
    std::optional<RecognizedLine> largestLine() const;

    // Key "lines". Decoding keeps the stored order and does not sort again.
    QJsonObject toJson() const;
    static RecognizedTextResult fromJson(const QJsonObject &object);

    friend bool operator==(const RecognizedTextResult &a, const RecognizedTextResult &b)
    {
        return a.m_lines == b.m_lines;
    }

private:
    QList<RecognizedLine> m_lines;
};

} // namespace namer
