/*
 * Measures and cuts text by grapheme cluster, so a base letter and its combining marks are never
 * parted. split builds on the offsets from boundaries, and collapseWhiteSpace on split; count and
 * left walk the text themselves and so build no list.
 */
#include "Namer/GraphemeText.h"

#include <QTextBoundaryFinder>

namespace namer::graphemes {

QList<qsizetype> boundaries(QStringView text)
{
    QList<qsizetype> result;
    result.reserve(text.size() + 1);
    result.append(0);
    // Empty text gives the single offset 0, so callers can rely on at least one entry.
    if (text.isEmpty())
        return result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
        result.append(next);
    return result;
}

qsizetype count(QStringView text)
{
    if (text.isEmpty())
        return 0;
    qsizetype n = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QString left(const QString &text, qsizetype n)
{
    if (n <= 0)
        return {};
    if (text.size() <= n)
        return text; // a cluster has at least one code unit
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // A negative offset means the text ran out before n clusters. For "e", U+0301, "x" and n =
        // 1, the first boundary is 2, so both units of the accented letter are kept.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

// The views point into the caller's text, which must outlive them.
QList<QStringView> split(QStringView text)
{
    const QList<qsizetype> cuts = boundaries(text);
    QList<QStringView> result;
    result.reserve(cuts.size() - 1);
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i)
        result.append(text.sliced(cuts[i], cuts[i + 1] - cuts[i]));
    return result;
}

bool isWhiteSpace(QStringView cluster)
{
    if (cluster.isEmpty())
        return false;
    // QChar::isSpace covers exactly White_Space: Zs, Zl, Zp, U+0009..U+000D and U+0085,
    // all of them in the Basic Multilingual Plane.
    return cluster.front().isSpace();
}

QString collapseWhiteSpace(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (QStringView cluster : split(text)) {
        if (isWhiteSpace(cluster)) {
            // A space is only noted here and written before the next visible cluster, so leading
            // and trailing runs vanish: "  a \t b " becomes "a b".
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result.append(u' ');
        pendingSpace = false;
        result.append(cluster);
    }
    return result;
}

} // namespace namer::graphemes
