#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// The words of a name or a title as a name shows them: split at blanks and at
// what a name cannot hold (a path's slashes, a colon), each without the marks
// at its ends, lower case. A word keeps what is inside it ("invoice_tool.py",
// "dana@orchard"), so a word run apart or with a letter misread or lost is
// another word.
inline QStringList nameWords(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s/:\\\\]+"));
    static const QRegularExpression ends(QStringLiteral("^[^\\p{L}\\p{N}]+|[^\\p{L}\\p{N}]+$"));
    QStringList words;
    for (QString word : text.toLower().split(blanks, Qt::SkipEmptyParts))
        if (!word.remove(ends).isEmpty())
            words.append(word);
    return words;
}

// Whether `wanted` stands in `named` whole, in order and side by side.
inline bool holdsRun(const QStringList &named, const QStringList &wanted)
{
    for (qsizetype start = 0; start + wanted.size() <= named.size(); ++start)
        if (named.mid(start, wanted.size()) == wanted)
            return true;
    return false;
}

} // namespace testsupport
