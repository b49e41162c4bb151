#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace namer {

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

    // What the line gives a title: its sure text, else all of it.
    const QString &title() const { return sureText.isEmpty() ? text : sureText; }

    friend bool operator==(const RecognizedLine &, const RecognizedLine &);

    // Keys "text", "height", "top", "unsure" when it is and "sure" when set.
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
    // The upper of the tallest sure lines whose titles have at least three
    // letters, lines within a tenth of the tallest height counting as tall.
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
