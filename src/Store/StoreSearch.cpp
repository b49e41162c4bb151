// Full-text search operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/RecordRows.h"
#include "Store/SearchIndex.h"

#include <QStringList>

namespace store {

namespace {

// Letters, numbers and the three characters the tokenizer splits on are kept.
// Marks are kept too: they are part of words in many scripts (Devanagari vowel
// signs, for one), and the tokenizer indexes them as part of the word.
bool keptInWord(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'_' || c == U'.';
}

QString quotedPrefixTerm(QString word)
{
    word.replace(u'"', QStringLiteral("\"\""));
    return u'"' + word + QStringLiteral("\"*");
}

} // namespace

std::optional<QString> Store::matchExpression(const QString &query)
{
    QStringList terms;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            terms.append(quotedPrefixTerm(std::exchange(word, QString())));
    };
    qsizetype characters = 0;
    for (qsizetype i = 0; i < query.size() && characters < maxQueryLength && terms.size() < maxQueryWords;
         ++i, ++characters) {
        char32_t c = query[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < query.size() && query[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(query[i], query[i + 1]);
            units = 2;
        }
        if (QChar::isSpace(c))
            endWord();
        else if (keptInWord(c))
            word.append(query.mid(i, units));
        i += units - 1;
    }
    endWord();
    if (terms.isEmpty())
        return std::nullopt;
    return terms.join(u' ');
}

QList<Screenshot> Store::searchScreenshots(const QString &query, int limit) const
{
    return search(query, limit, nullptr);
}

QList<Screenshot> Store::searchScreenshots(const QString &query, int limit, ReadInterrupt &interrupt) const
{
    return search(query, limit, &interrupt);
}

QList<Screenshot> Store::search(const QString &query, int limit, ReadInterrupt *interrupt) const
{
    const std::optional<QString> expression = matchExpression(query);
    if (!expression)
        return {};
    return m_writer->read(interrupt, [&](db::Connection &c) {
        db::Statement search(
            c, "SELECT screenshot.* FROM screenshot\n"
               "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
               "WHERE screenshot_fts MATCH ? AND screenshot.status NOT IN (?, ?)\n"
               "ORDER BY screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0), screenshot.createdAt DESC\n"
               "LIMIT ?");
        search.bindAll(*expression, toString(ScreenshotStatus::missing), toString(ScreenshotStatus::skipped),
                       limit);
        return rows::fetchAll<Screenshot>(search);
    });
}

std::optional<QString> Store::recognizedTextFor(qint64 id) const
{
    return m_writer->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT recognizedText FROM screenshot_fts WHERE rowid = ?");
        query.bindAll(id);
        return rows::firstText(query);
    });
}

int Store::purgeFlaggedText()
{
    return m_writer->write([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM screenshot WHERE sensitiveKinds != ''");
        const QList<Screenshot> flagged = rows::fetchAll<Screenshot>(query);
        for (const Screenshot &screenshot : flagged) {
            searchindex::upsert(c, *screenshot.id, searchindex::nameWithoutExtension(screenshot.currentName),
                                QString(), screenshot.tags);
        }
        return static_cast<int>(flagged.size());
    });
}

} // namespace store
