/*
 * Fills a library database with made-up screenshots and counts, while drawing, how many texts each
 * word is in. A Corpus takes its vocabulary from a random generator, buildLibrary moves the same
 * generator on through drawScreenshot for each id, and broadestPrefix reads the finished counts. A
 * result comes back only with the same seed, vocabulary size, count and order of calls, and the
 * dates also depend on `now`. Adding or moving a draw changes what is drawn after it.
 */
#pragma once

// A library built the way users fill theirs: titles, keywords and about 60
// words of recognized text per screenshot, drawn reproducibly from a
// vocabulary whose word frequencies fall off as in real text.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace bench {

using namespace Qt::Literals::StringLiterals;

constexpr int wordsPerText = 60;

// Common words first, then made-up words from syllables, so that some
// two-letter prefixes are very broad, as in real text.
inline std::vector<QString> makeVocabulary(std::mt19937_64 &random, int size)
{
    const char *common[] = {"the",  "and",  "to",   "of", "a",     "in",   "is",   "for",  "you",  "on",
                            "that", "with", "this", "it", "total", "from", "your", "at",   "by",   "file",
                            "new",  "are",  "not",  "or", "be",    "all",  "more", "view", "edit", "page"};
    const char *syllables[] = {"ka",  "re",  "con", "ti",  "ma",  "sto", "lin", "ber", "pe", "qua",
                               "dor", "mi",  "na",  "ve",  "shi", "tor", "le",  "ra",  "co", "de",
                               "in",  "pro", "sa",  "ul",  "fo",  "ge",  "hu",  "ja",  "ki", "lo",
                               "mu",  "ne",  "op",  "pi",  "ru",  "se",  "ta",  "un",  "vi", "wa",
                               "xe",  "yo",  "zu",  "bra", "cle", "fri", "gro", "pla"};
    std::vector<QString> words;
    std::set<QString> seen;
    for (const char *w : common) {
        words.push_back(QString::fromLatin1(w));
        seen.insert(words.back());
    }
    std::uniform_int_distribution<int> syllableCount(2, 4);
    std::uniform_int_distribution<std::size_t> syllable(0, std::size(syllables) - 1);
    // A repeated word is dropped but has still used up its draws. The 48 syllables give about 5.4
    // million sequences, so `size` must stay well below that for the loop to end. A size under 30
    // still gives the 30 common words.
    while (static_cast<int>(words.size()) < size) {
        QString word;
        for (int n = syllableCount(random); n > 0; --n)
            word += QString::fromLatin1(syllables[syllable(random)]);
        if (seen.insert(word).second)
            words.push_back(word);
    }
    return words;
}

struct Corpus {
    // The position is the rank: index 0 is drawn most often, so the order must not change after
    // construction.
    std::vector<QString> vocabulary;
    std::discrete_distribution<std::size_t> rank;

    Corpus(std::mt19937_64 &random, int size) : vocabulary(makeVocabulary(random, size))
    {
        // The weight falls with the rank: 1 for the first word, about 0.48 for the second, about
        // 0.085 for the tenth. The distribution scales them to a sum of 1 itself.
        std::vector<double> weights(vocabulary.size());
        for (std::size_t r = 0; r < weights.size(); ++r)
            weights[r] = 1.0 / std::pow(double(r + 1), 1.07);
        rank = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }
    // Draws `count` words with repeats and joins them with spaces. The counts go up once per call
    // for each different word: "the file the" adds one to "the" and one to "file".
    QString words(std::mt19937_64 &random, int count, std::map<QString, int> *documentFrequency = nullptr)
    {
        QStringList out;
        std::set<QString> inThis;
        for (int i = 0; i < count; ++i) {
            out.append(vocabulary[rank(random)]);
            inThis.insert(out.back());
        }
        if (documentFrequency) {
            for (const QString &w : inThis)
                ++(*documentFrequency)[w];
        }
        return out.join(u' ');
    }
};

// DONE and ROW count as success because sqlite3_step returns them. Anything else ends the whole
// benchmark, leaving an open transaction uncommitted.
inline void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

inline void bindText(sqlite3_stmt *s, int index, const QString &text)
{
    // The bytes die when this function returns, so SQLITE_TRANSIENT has SQLite take its own copy.
    // A null QString is bound as empty text, not as NULL, since constData() still points to a
    // terminator.
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

struct DrawnScreenshot {
    QString title, tags, text, status;
    QDateTime created;
    bool flagged = false;
};

// One screenshot's texts, status and date, drawn in a fixed order.
inline DrawnScreenshot drawScreenshot(Corpus &corpus, std::mt19937_64 &random,
                                      std::map<QString, int> &documentFrequency, const QDateTime &now)
{
    std::uniform_int_distribution<int> percent(0, 99);
    // Up to two years in seconds. The extra 86400 taken off below keeps these screenshots at least
    // one day old.
    std::uniform_int_distribution<qint64> age(0, 2LL * 365 * 86400);
    DrawnScreenshot s;
    // Title and tags are drawn without the counts, so documentFrequency covers the recognized text
    // alone.
    s.title = corpus.words(random, 4);
    s.tags = corpus.words(random, 4);
    s.text = corpus.words(random, wordsPerText, &documentFrequency);
    // One draw picks the status by ranges: 0 to 89 named, 90 to 94 fallback-named, 95 to 97
    // missing, 98 and 99 skipped.
    const int p = percent(random);
    s.status = p < 90 ? u"named"_s : p < 95 ? u"fallbackNamed"_s : p < 98 ? u"missing"_s : u"skipped"_s;
    // About one in a hundred were taken today.
    s.created = percent(random) == 0 ? now.addSecs(-percent(random) * 60) : now.addSecs(-86400 - age(random));
    s.flagged = percent(random) < 5;
    return s;
}

// Screenshots 1..count in two watched folders, 90 % named, 5 % fallback-named,
// 3 % missing, 2 % skipped; one in a hundred taken today, the rest over two years.
//
// Without a file it draws the same texts and writes nothing: the word counts of
// a library built before from the same seed.
inline void buildLibrary(const QString &file, int count, Corpus &corpus, std::mt19937_64 &random,
                         std::map<QString, int> &documentFrequency, const QDateTime &now)
{
    if (file.isEmpty()) {
        // The drawn values are dropped. What remains is the counts and the generator, moved on
        // just as a real build would.
        for (int id = 1; id <= count; ++id)
            drawScreenshot(corpus, random, documentFrequency, now);
        return;
    }
    sqlite3 *db = nullptr;
    // The tables must exist already: opening would create a missing file, but the inserts would
    // then fail.
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    // One transaction for all rows, as otherwise each insert would be committed on its own, which
    // is far slower.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db,
                       "INSERT INTO watched_folder (id, path, addedAt) VALUES"
                       " (1, '/home/a/Pictures', '2025-01-01 00:00:00.000'),"
                       " (2, '/home/a/Desktop', '2025-01-01 00:00:00.000')",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt *shot = nullptr, *log = nullptr, *fts = nullptr;
    // Odd ids go to folder 2 and even ids to folder 1, and ?5 serves as both creation and
    // processing time.
    check(
        sqlite3_prepare_v2(
            db,
            "INSERT INTO screenshot (id, folderId, path, originalName, currentName, createdAt, processedAt, "
            "width, height, category, app, tags, sensitiveKinds, namerKind, status, contentHash) "
            "VALUES (?1, 1 + ?1 % 2, ?2, ?3, ?4, ?5, ?5, 2880, 1800, ?6, 'Safari', ?7, ?8, 'textOnly', ?9, "
            "?10)",
            -1, &shot, nullptr),
        db);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO rename_log (screenshotId, fromName, toName, at, source) "
                             "VALUES (?1, ?2, ?3, ?4, 'auto')",
                             -1, &log, nullptr),
          db);
    check(sqlite3_prepare_v2(
              db, "INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) VALUES (?, ?, ?, ?)", -1,
              &fts, nullptr),
          db);
    const char *categories[] = {"receipt", "code", "chat", "chart", "error", "design", "document", "other"};
    for (int id = 1; id <= count; ++id) {
        const auto [title, tags, text, status, created, flagged] =
            drawScreenshot(corpus, random, documentFrequency, now);
        const QString original = u"Screenshot %1.png"_s.arg(id);
        const QString name = title + u' ' + QString::number(id) + u".png"_s;
        const QString createdText = created.toUTC().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
        // A statement that has been stepped must be reset before it takes new values, or the binds
        // are refused.
        sqlite3_reset(shot);
        sqlite3_bind_int64(shot, 1, id);
        // A missing screenshot's path carries a prefix with its id, as in
        // "missing:7:/home/a/Pictures/...".
        bindText(shot, 2,
                 (status == u"missing"_s ? u"missing:%1:"_s.arg(id) : QString()) + u"/home/a/Pictures/"_s +
                     name);
        bindText(shot, 3, original);
        bindText(shot, 4, name);
        bindText(shot, 5, createdText);
        bindText(shot, 6, QString::fromLatin1(categories[id % 8]));
        bindText(shot, 7, tags);
        bindText(shot, 8, flagged ? u"password"_s : QString());
        bindText(shot, 9, status);
        // The id in hex, padded on the left to 64 digits, so each row has its own hash: 255
        // becomes 62 zeros and "ff".
        bindText(shot, 10, QString::number(id, 16).rightJustified(64, u'0'));
        check(sqlite3_step(shot), db);
        sqlite3_reset(log);
        sqlite3_bind_int64(log, 1, id);
        bindText(log, 2, original);
        bindText(log, 3, name);
        bindText(log, 4, createdText);
        check(sqlite3_step(log), db);
        sqlite3_reset(fts);
        // The rowid is the screenshot's id, which ties a search hit to its row.
        sqlite3_bind_int64(fts, 1, id);
        bindText(fts, 2, title + u' ' + QString::number(id));
        bindText(fts, 3, text);
        bindText(fts, 4, tags);
        check(sqlite3_step(fts), db);
    }
    // sqlite3_close refuses a connection that still has open statements, so they go first.
    sqlite3_finalize(shot);
    sqlite3_finalize(log);
    sqlite3_finalize(fts);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // Has to follow the commit, as a checkpoint cannot run inside the transaction. In WAL mode it
    // moves the log into the main file and empties it.
    check(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The two-letter start shared by the most words of the texts, counted by
// the texts each word is in: the broadest prefix a user can type.
inline QString broadestPrefix(const std::map<QString, int> &documentFrequency)
{
    // Sums the counts per prefix: "the" in 5 texts and "this" in 2 give "th" 7, even where one
    // text holds both. One-letter words are left out.
    std::map<QString, long> weight;
    for (const auto &[word, frequency] : documentFrequency) {
        if (word.size() >= 2)
            weight[word.left(2)] += frequency;
    }
    // On a tie the first prefix in map order wins. The counts must hold at least one word of two
    // letters, as the result is dereferenced unchecked.
    return std::max_element(weight.begin(), weight.end(),
                            [](const auto &a, const auto &b) { return a.second < b.second; })
        ->first;
}

} // namespace bench
