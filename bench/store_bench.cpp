// Times the library store on a library of 100,000 screenshots with about 60
// words of recognized text each, drawn from a Zipf-like vocabulary, and runs the
// same searches as bare SQL on the same file to show what the store adds.
//   build/release/bench/store_bench [screenshots | --million] [folder to keep the library in]
//                                   [--prefix-index '1 2'] [--load THREADS] [--searches]
//                                   [--only LABEL]
// A library kept in a folder is built once and reused by later runs of the
// same size. --load keeps THREADS threads spinning while it measures, the
// machine under load; --searches times the searches alone.
#include "BenchLibrary.h"
#include "Store/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;
using bench::bindText;
using bench::check;
using bench::wordsPerText;

namespace {

struct Figures {
    double median = 0;
    double p95 = 0;
};

Figures summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2],
            ms[std::min(ms.size() - 1, static_cast<std::size_t>(std::ceil(ms.size() * 0.95)) - 1)]};
}

Figures time(int runs, const std::function<void()> &body)
{
    body(); // warm the page cache and the statement caches
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        body();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return summary(std::move(ms));
}

// Keeps `threads` threads busy until it goes: a loaded machine, made the
// same way on every run.
class Load {
public:
    explicit Load(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~Load()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Bare SQL: prepare, bind, step and read every column, no records.
int rawQuery(sqlite3 *db, const char *sql, const std::function<void(sqlite3_stmt *)> &bind)
{
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    bind(statement);
    int rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            sqlite3_column_text(statement, c);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return bytes > 0 ? rows : rows;
}

// The full-text table made anew with a prefix index in one transaction, as a
// migration would; then the file's size as it is and as a fresh copy would be.
void rebuildWithPrefixIndex(const QString &file, const QString &prefixes)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    const QByteArray script =
        "BEGIN IMMEDIATE;\n"
        "CREATE VIRTUAL TABLE screenshot_fts_rebuilt USING fts5(name, recognizedText, tags, tokenize = "
        "'unicode61', prefix = '" +
        prefixes.toLatin1() +
        "');\n"
        "INSERT INTO screenshot_fts_rebuilt (rowid, name, recognizedText, tags)"
        " SELECT rowid, name, recognizedText, tags FROM screenshot_fts;\n"
        "DROP TABLE screenshot_fts;\n"
        "ALTER TABLE screenshot_fts_rebuilt RENAME TO screenshot_fts;\n"
        "COMMIT;\n"
        "PRAGMA wal_checkpoint(TRUNCATE);\n";
    const auto start = Clock::now();
    check(sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr), db);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double asIs = double(QFileInfo(file).size()) / 1e6;
    check(sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    std::printf("prefix index '%s': rebuilt in %.1f s; file %.1f MB after the rebuild, %.1f MB compacted\n",
                qPrintable(prefixes), seconds, asIs, double(QFileInfo(file).size()) / 1e6);
}

void row(const char *what, const Figures &ours, const Figures *raw, const char *target)
{
    if (raw) {
        std::printf("%-34s %9.2f %9.2f %9.2f %9.2f %7.2fx  %s\n", what, ours.median, ours.p95, raw->median,
                    raw->p95, ours.median / raw->median, target);
    } else {
        std::printf("%-34s %9.2f %9.2f %9s %9s %8s  %s\n", what, ours.median, ours.p95, "", "", "", target);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int count = 100'000;
    QString folder;
    // With --prefix-index, the full-text table is rebuilt with that prefix
    // option after the library is built, as a migration would, to weigh it.
    QString prefixIndex;
    int loadThreads = 0;
    bool searchesOnly = false;
    QString only; // times only the searches whose label starts so
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--million") == 0)
            count = 1'000'000;
        else if (qstrcmp(argv[i], "--prefix-index") == 0 && i + 1 < argc)
            prefixIndex = QString::fromLocal8Bit(argv[++i]);
        else if (qstrcmp(argv[i], "--load") == 0 && i + 1 < argc)
            loadThreads = std::atoi(argv[++i]);
        else if (qstrcmp(argv[i], "--searches") == 0)
            searchesOnly = true;
        else if (qstrcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else
            positional.append(QString::fromLocal8Bit(argv[i]));
    }
    bool isCount = false;
    if (!positional.isEmpty() && positional.first().toInt(&isCount) > 0 && isCount)
        count = positional.takeFirst().toInt();
    QTemporaryDir dir;
    // A folder after the count keeps the library there for a closer look.
    folder = !positional.isEmpty() ? positional.first() : dir.path();
    const QString file = folder + u"/Plimrook/Plimrook.sqlite"_s;
    std::mt19937_64 random(20260307);
    bench::Corpus corpus(random, 30'000);
    std::map<QString, int> df;
    const QDateTime now = QDateTime::currentDateTimeUtc();

    const QString builtCount = file + u".count"_s;
    QFile countFile(builtCount);
    const bool reuse = !positional.isEmpty() && countFile.open(QIODevice::ReadOnly) &&
                       countFile.readAll().trimmed().toInt() == count;
    countFile.close();
    if (!reuse) {
        QFile::remove(file);
        store::Store::openStore(file).reset(); // schema only
    }
    auto buildStart = Clock::now();
    bench::buildLibrary(reuse ? QString() : file, count, corpus, random, df, now);
    if (!reuse && countFile.open(QIODevice::WriteOnly))
        countFile.write(QByteArray::number(count));
    std::printf("library: %d screenshots, %d words of text each, built in %.1f s\n", count, wordsPerText,
                std::chrono::duration<double>(Clock::now() - buildStart).count());
    std::printf("library file: %.1f MB\n", double(QFileInfo(file).size()) / 1e6);
    if (!prefixIndex.isEmpty())
        rebuildWithPrefixIndex(file, prefixIndex);

    // Query words by how many texts hold them.
    auto wordWithFrequency = [&](int low, int high) {
        for (const QString &w : corpus.vocabulary) {
            auto it = df.find(w);
            if (it != df.end() && it->second >= low && it->second <= high && w.size() >= 5)
                return w;
        }
        return QString();
    };
    const QString broad = bench::broadestPrefix(df);
    // Frequencies grow with the library: the same kinds of word at any size.
    const int scale = std::max(1, count / 100'000);
    const QString rare = wordWithFrequency(3 * scale, 10 * scale);
    const QString common = corpus.vocabulary[0];
    const QString twoWords =
        wordWithFrequency(3000 * scale, 6000 * scale) + u' ' + wordWithFrequency(500 * scale, 1500 * scale);
    std::printf(
        "queries: rare \"%s\" (%d texts), common \"%s\" (%d), broad prefix \"%s\", two words \"%s\"\n",
        qPrintable(rare), df[rare], qPrintable(common), df[common], qPrintable(broad), qPrintable(twoWords));

    auto store = store::Store::openStore(file);
    QStringList six;
    for (std::size_t rank = 0; rank < 6; ++rank)
        six.append(corpus.vocabulary[rank]);
    const QString common6 = six.join(u' ');
    const auto load = loadThreads > 0 ? std::make_unique<Load>(loadThreads) : nullptr;
    std::printf("load: %d spinning threads%s\n", loadThreads, loadThreads > 0 ? "" : " (idle)");
    sqlite3 *raw = nullptr;
    check(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), raw);

    // Each search against SQLite's own bm25 statement on the same file, run
    // by turns (store, bare, store, bare ...) so that a machine busy with
    // other work weighs on both alike; the figure that counts is the ratio.
    // The bare statement is prepared once, as the store keeps its own
    // prepared, and every column of every row is read, as the store decodes
    // them. Every store run must list the bare statement's rows in its order.
    const char *searchSql = "SELECT screenshot.* FROM screenshot\n"
                            "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                            "WHERE screenshot_fts MATCH ? AND screenshot.status NOT IN (?, ?)\n"
                            "ORDER BY bm25(screenshot_fts, 10.0, 1.0, 4.0), screenshot.createdAt DESC\n"
                            "LIMIT ?";
    sqlite3_stmt *bareSearch = nullptr;
    check(sqlite3_prepare_v3(raw, searchSql, -1, SQLITE_PREPARE_PERSISTENT, &bareSearch, nullptr), raw);
    const auto bareIds = [&](const QString &expression, int limit) {
        sqlite3_reset(bareSearch);
        bindText(bareSearch, 1, expression);
        bindText(bareSearch, 2, u"missing"_s);
        bindText(bareSearch, 3, u"skipped"_s);
        sqlite3_bind_int(bareSearch, 4, limit);
        QList<qint64> ids;
        while (sqlite3_step(bareSearch) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(bareSearch); ++c)
                sqlite3_column_text(bareSearch, c);
            ids.append(sqlite3_column_int64(bareSearch, 0));
        }
        return ids;
    };
    QString paste;
    while (paste.size() < 2'000)
        paste += corpus.words(random, wordsPerText) + u'\n';
    paste.truncate(2'000);
    struct Search {
        const char *label;
        QString query;
        int runs;
        const char *target;
        double goalMs; // 0: the ratio alone
        double goalRatio;
    };
    const Search searches[] = {
        {"rare word", rare, 401, "< 5 ms, <= 1.5x bare", 5, 1.5},
        {"two words", twoWords, 41, "< 5 ms, <= 1.5x bare", 5, 1.5},
        {"common word", common, 11, "<= 1.2x bare", 0, 1.2},
        {"one letter", broad.left(1), 7, "<= 1.2x bare", 0, 1.2},
        {"two letters", broad, 7, "<= 1.2x bare", 0, 1.2},
        {"six common words", common6, 7, "<= 1.2x bare", 0, 1.2},
        {"2,000-character paste", paste, 7, "<= 1.2x bare", 0, 1.2},
    };
    std::printf("\n%-34s %5s %9s %9s %9s %7s %5s  %s\n", "search (ms), by turns", "limit", "store", "bare",
                "store p95", "ratio", "same", "goal");
    for (const int limit : {6, 500}) {
        for (const Search &s : searches) {
            if (!QString::fromLatin1(s.label).startsWith(only))
                continue;
            const std::optional<QString> match = store::Store::matchExpression(s.query);
            if (!match) {
                std::printf("%-34s no word of this kind in the library\n", s.label);
                continue;
            }
            std::vector<double> ours, bare;
            bool same = true;
            qsizetype found = 0;
            for (int run = -1; run < s.runs; ++run) { // run -1 warms both
                auto start = Clock::now();
                const QList<store::Screenshot> listed = store->searchScreenshots(s.query, limit);
                const double storeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                start = Clock::now();
                const QList<qint64> expected = bareIds(*match, limit);
                const double bareMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                QList<qint64> ids;
                for (const store::Screenshot &shot : listed)
                    ids.append(shot.id.value_or(-1));
                same = same && ids == expected;
                found = listed.size();
                if (run >= 0) {
                    ours.push_back(storeMs);
                    bare.push_back(bareMs);
                }
            }
            const Figures o = summary(ours);
            const Figures b = summary(bare);
            const double ratio = o.median / b.median;
            const bool met = same && ratio <= s.goalRatio && (s.goalMs == 0 || o.median < s.goalMs);
            std::printf("%-34s %5d %9.2f %9.2f %9.2f %6.2fx %5s  %s%s\n",
                        QByteArray(s.label + QByteArray(" (") + QByteArray::number(found) + ")").constData(),
                        limit, o.median, b.median, o.p95, ratio, same ? "yes" : "NO", s.target,
                        met ? "" : "  MISSED");
        }
    }
    sqlite3_finalize(bareSearch);
    // The store's memory once idle: a reader that searched maps the library,
    // and lets go of the map once idle; the integrity check keeps none.
    const auto residentMb = [] {
        QFile status(u"/proc/self/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            return -1.0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        return -1.0;
    };
    std::printf("\nresident: after the searches %.1f MB", residentMb());
    std::this_thread::sleep_for(std::chrono::seconds(7));
    std::printf(", idle 7 s later %.1f MB", residentMb());
    store->quickCheck();
    std::printf(", right after the integrity check %.1f MB\n", residentMb());
    if (searchesOnly) {
        sqlite3_close(raw);
        return 0;
    }

    const QTimeZone zone = QTimeZone::utc();
    const QString dayStart = now.date().startOfDay(zone).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    struct List {
        const char *label;
        store::LibraryFilter filter;
        const char *narrowing;
        QString argument;
    };
    const List lists[] = {
        {"library list 5000, all", store::LibraryFilter::all(), "", {}},
        {"library list 5000, today", store::LibraryFilter::today(), " AND createdAt >= ?", dayStart},
        {"library list 5000, receipt", store::LibraryFilter::category(u"receipt"_s), " AND category = ?",
         u"receipt"_s},
        {"library list 5000, flagged", store::LibraryFilter::flagged(), " AND sensitiveKinds != ''", {}},
    };
    for (const List &l : lists) {
        int listed = 0;
        const Figures ours =
            time(20, [&] { listed = int(store->libraryScreenshots(l.filter, zone, now, 5000).size()); });
        const QByteArray sql = QByteArray("SELECT * FROM screenshot WHERE status NOT IN (?, ?)") +
                               l.narrowing + " ORDER BY createdAt DESC LIMIT ?";
        const Figures bare = time(20, [&] {
            rawQuery(raw, sql.constData(), [&](sqlite3_stmt *st) {
                bindText(st, 1, u"missing"_s);
                bindText(st, 2, u"skipped"_s);
                int next = 3;
                if (!l.argument.isEmpty())
                    bindText(st, next++, l.argument);
                sqlite3_bind_int(st, next, 5000);
            });
        });
        row(QByteArray(l.label + QByteArray(" (") + QByteArray::number(listed) + ")").constData(), ours,
            &bare, "< 20 ms");
    }
    const Figures rawCounts = time(20, [&] {
        rawQuery(raw,
                 "SELECT count(*), coalesce(sum(createdAt >= ?), 0), coalesce(sum(sensitiveKinds != ''), 0)"
                 " FROM screenshot WHERE status NOT IN (?, ?)",
                 [&](sqlite3_stmt *st) {
                     bindText(st, 1, dayStart);
                     bindText(st, 2, u"missing"_s);
                     bindText(st, 3, u"skipped"_s);
                 });
        rawQuery(raw,
                 "SELECT category, count(*) AS n FROM screenshot\n"
                 "WHERE category IS NOT NULL AND status NOT IN (?, ?)\n"
                 "GROUP BY category",
                 [&](sqlite3_stmt *st) {
                     bindText(st, 1, u"missing"_s);
                     bindText(st, 2, u"skipped"_s);
                 });
    });
    const Figures counts = time(20, [&] { store->libraryCounts(zone, now); });
    row("library counts", counts, &rawCounts, "< 20 ms");

    // One automatic rename of a new screenshot with its recognized text.
    int next = count + 1;
    std::vector<std::pair<QString, QString>> tagsAndTexts;
    for (int i = 0; i < 202; ++i)
        tagsAndTexts.emplace_back(corpus.words(random, 4), corpus.words(random, wordsPerText));
    row("recordRename (new, 60 words)",
        time(200,
             [&] {
                 store::Screenshot s;
                 s.path = u"/home/a/Desktop/Screenshot %1.png"_s.arg(next);
                 s.originalName = u"Screenshot %1.png"_s.arg(next);
                 s.currentName = u"Invoice %1.png"_s.arg(next);
                 s.createdAt = now;
                 s.processedAt = now;
                 s.status = store::ScreenshotStatus::named;
                 s.contentHash = QString::number(next, 16);
                 const auto &[tags, text] = tagsAndTexts[std::size_t(next - count - 1)];
                 s.tags = tags;
                 store->recordRename(s, s.originalName, s.currentName, now, store::RenameSource::automatic,
                                     std::nullopt, text);
                 ++next;
             }),
        nullptr, "< 1 ms");

    // The integrity check at every start, off the main thread.
    bool sound = true;
    const Figures checked = time(3, [&] { sound = store->quickCheck() && sound; });
    row("quick_check at start", checked, nullptr, sound ? "off the main thread" : "FAILED");

    sqlite3_close(raw);
    return 0;
}
