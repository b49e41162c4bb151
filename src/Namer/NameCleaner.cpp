/*
 * Makes file-name stems in two layers. clean() passes the text through normalizing, separator
 * replacement, quote trimming, white-space collapsing, end stripping and shortening, each step
 * relying on what the one before left. It ends in fitToFileSystem(), which can also be called
 * alone and works on bytes instead of characters. No state is kept between calls.
 */
#include "Namer/NameCleaner.h"

#include "Namer/GraphemeText.h"

#include <QStringList>

namespace namer::NameCleaner {

namespace {

bool replacedBySpace(char32_t c)
{
    // U+2028 and U+2029 have categories of their own (Zl and Zp), so the category test below would
    // let them through.
    if (c == U'/' || c == U':' || c == U'\\' || c == 0x85 || c == 0x2028 || c == 0x2029)
        return true;
    const QChar::Category category = QChar::category(c);
    // Cc takes in U+000A..U+000D; Cf the zero-width joiner and the byte-order mark.
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isTrimmedAtEnds(QChar c)
{
    switch (c.unicode()) {
    case u'"':
    case u'\'':
    case u'`':
    case u'\u201C':
    case u'\u201D':
    case u'\u2018':
    case u'\u2019':
    case u'\u00AB':
    case u'\u00BB':
        return true;
    default:
        return isHorizontalSpace(c);
    }
}

// Every trimmed character is in the Basic Multilingual Plane, so trimming by
// code unit never splits a surrogate pair.
template <typename Pred> QString trimmed(const QString &text, Pred pred)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && pred(text[start]))
        ++start;
    while (end > start && pred(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

QString replaceSeparators(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Whole code points are needed here: half of a surrogate pair has the category Cs, which would
    // hide format characters beyond U+FFFF.
    for (char32_t c : text.toUcs4()) {
        if (replacedBySpace(c))
            out.append(u' ');
        else
            out.append(QStringView(QChar::fromUcs4(c)));
    }
    return out;
}

// With ". .env notes.;" the front loses ".", " " and ".", the back ";" and ".", which leaves "env
// notes". The clusters must be views into `text`, since the kept range is computed from their
// addresses.
QString stripEnds(const QString &text)
{
    QList<QStringView> clusters = graphemes::split(text);
    qsizetype first = 0;
    // A dot carrying a combining mark still makes a hidden file: it goes as well.
    while (first < clusters.size() && (clusters[first].startsWith(u'.') || clusters[first] == u" "))
        ++first;
    qsizetype last = clusters.size();
    while (last > first) {
        const QStringView c = clusters[last - 1];
        if (c != u"." && c != u" " && c != u"," && c != u";")
            break;
        --last;
    }
    // Text such as "..." leaves no cluster to index below.
    if (first == last)
        return {};
    const qsizetype from = clusters[first].data() - text.constData();
    const qsizetype to = clusters[last - 1].data() + clusters[last - 1].size() - text.constData();
    return text.sliced(from, to - from);
}

// With a limit of 10, "Invoice March 2024" becomes "Invoice", because adding "March" makes 13
// characters.
QString truncate(const QString &text, int maxLength)
{
    if (graphemes::count(text) <= maxLength)
        return text;
    QString kept;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = kept.isEmpty() ? word : kept + u' ' + word;
        if (graphemes::count(candidate) > maxLength)
            break;
        kept = candidate;
    }
    // The first word alone is over the limit, so it is cut between characters.
    if (kept.isEmpty())
        kept = graphemes::left(text, maxLength);
    return trimmed(kept, isHorizontalSpace);
}

} // namespace

QString clean(const QString &text, int maxLength)
{
    // Quotes must go before stripEnds(): in "\".env\"" the opening quote would otherwise shield
    // the dot.
    QString s = text.normalized(QString::NormalizationForm_C);
    s = replaceSeparators(s);
    s = trimmed(s, isTrimmedAtEnds);
    s = graphemes::collapseWhiteSpace(s);
    s = stripEnds(s);
    s = truncate(s, maxLength);
    return fitToFileSystem(s);
}

QString fitToFileSystem(const QString &name, qsizetype maxBytes)
{
    QString s = name;
    s.replace(u'/', u' ');
    s.replace(QChar(u'\0'), u' ');
    if (s.toUtf8().size() > maxBytes) {
        const QList<qsizetype> cuts = graphemes::boundaries(s);
        qsizetype bytes = 0;
        qsizetype end = 0;
        // Adds up whole characters: with 4 bytes allowed, "aéé" keeps "aé" (1 + 2), as the next
        // two bytes would make 5. A first character that is too big leaves nothing.
        for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
            const qsizetype size = QStringView(s).sliced(cuts[i], cuts[i + 1] - cuts[i]).toUtf8().size();
            if (bytes + size > maxBytes)
                break;
            bytes += size;
            end = cuts[i + 1];
        }
        s.truncate(end);
        while (!s.isEmpty() && isHorizontalSpace(s.back()))
            s.chop(1);
    }
    // Tested last because the cut itself can leave one of these, as "..é" does at 2 bytes.
    if (s == u"." || s == u"..")
        return {};
    return s;
}

} // namespace namer::NameCleaner
