// Figures for the library and search models over a large library.
//
//   models_bench [SCREENSHOTS | --million]    default 100000
//
// Builds a library file of SCREENSHOTS rows (with their index entries) in a
// temporary folder, then times LibraryModel::reload for each section, the day
// grouping of 5000 screenshots, the cleanup list, and a search typed as eight
// keystrokes, each keystroke searched at once (the worst case of the delay).
// Every name holds the typed word, so each keystroke ranks the whole library;
// a number typed as four keystrokes narrows from a fifth of it to 31 rows.
// Targets at 100,000: each reload and the grouping under 30 ms, the cleanup
// reload under 100 ms; a keystroke's median under 30 ms, the worst under 100 ms.

#include "AppCore/LibraryModel.h"
#include "AppCore/SearchModel.h"
#include "BenchSql.h"
#include "Store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using appcore::LibraryModel;
using appcore::LibrarySection;
using namespace Qt::Literals::StringLiterals;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work> double medianMs(int runs, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// One screenshot a minute back from `newest`, spread over categories, folders
// and flags, each with a few words of recognized text.
bool fill(const QString &file, int count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray sql =
        "BEGIN;\n"
        "INSERT INTO watched_folder (path, addedAt) VALUES ('/bench/a', '2026-01-01 00:00:00.000'),"
        " ('/bench/b', '2026-01-01 00:00:00.000');\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(count) +
        ")\n"
        "INSERT INTO screenshot (folderId, path, originalName, currentName, createdAt, category, "
        "sensitiveKinds,"
        " status, contentHash)\n"
        "SELECT 1 + i % 2, '/bench/shot-' || i || '.png', 'Screenshot ' || i || '.png',"
        " 'Invoice ' || (i % 977) || ' receipt.png',"
        " strftime('%Y-%m-%d %H:%M:%f', '2026-06-01 12:00:00', '-' || i || ' minutes'),"
        " (CASE i % 8 WHEN 0 THEN 'receipt' WHEN 1 THEN 'code' WHEN 2 THEN 'chat' WHEN 3 THEN 'chart'"
        "  WHEN 4 THEN 'error' WHEN 5 THEN 'design' WHEN 6 THEN 'document' ELSE 'other' END),"
        " (CASE WHEN i % 50 = 0 THEN 'apiKey' ELSE '' END), 'named', printf('%064x', i) FROM n;\n"
        "INSERT INTO screenshot_fts (rowid, name, recognizedText, tags)\n"
        "SELECT id, currentName, 'total amount due ' || (id % 3131) || ' paid by card', category FROM "
        "screenshot;\n"
        "COMMIT;\n";
    return runFillingScript(db, sql);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int count = first == u"--million"_s ? 1000000 : argc > 1 ? first.toInt() : 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Plimrook.sqlite"_s);
    store::Store::openStore(file); // creates and migrates the schema
    if (!fill(file, count))
        return 1;
    const auto store = store::Store::openStore(file);
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 30), QTimeZone::utc());
    std::printf("library: %lld screenshots\n", static_cast<long long>(store->screenshotCount()));

    constexpr int runs = 15;
    const struct {
        const char *name;
        LibrarySection section;
    } sections[] = {
        {"all", LibrarySection::all()},          {"today", LibrarySection::today()},
        {"flagged", LibrarySection::flagged()},  {"category receipt", LibrarySection::category(u"receipt"_s)},
        {"folder 1", LibrarySection::folder(1)}, {"cleanup (no files exist)", LibrarySection::cleanup()},
    };
    for (const auto &s : sections) {
        LibraryModel model(
            store, [&] { return now; }, QTimeZone::utc());
        model.setSection(s.section);
        const double ms = medianMs(runs, [&] { model.reload(); });
        std::printf("reload %-26s %8.2f ms  (%lld items)\n", s.name, ms,
                    static_cast<long long>(model.visibleItems().size()));
    }

    LibraryModel model(
        store, [&] { return now; }, QTimeZone::utc());
    model.reload();
    qsizetype groups = 0;
    const double groupMs = medianMs(runs, [&] { groups = model.dayGroups().size(); });
    std::printf("day groups of %lld items          %8.2f ms  (%lld days)\n",
                static_cast<long long>(model.visibleItems().size()), groupMs, static_cast<long long>(groups));

    // Each keystroke searched at once, as a fresh model would: the median over
    // runs of each keystroke, then the median and worst of those.
    const auto timeTyping = [&](const QString &typed, const char *what) {
        for (const qint64 limit : {6, 8, 500}) {
            std::vector<std::vector<double>> perKeystroke(std::size_t(typed.size()));
            const double typingMs = medianMs(runs, [&] {
                appcore::SearchModel search(store, limit);
                for (qsizetype n = 1; n <= typed.size(); ++n) {
                    QElapsedTimer keystroke;
                    keystroke.start();
                    search.setQuery(typed.left(n));
                    search.runSearch();
                    perKeystroke[std::size_t(n - 1)].push_back(double(keystroke.nsecsElapsed()) / 1e6);
                }
            });
            std::vector<double> medians;
            for (const std::vector<double> &times : perKeystroke)
                medians.push_back(median(times));
            const double worst = *std::max_element(medians.begin(), medians.end());
            std::printf("%s, limit %-4lld  %8.2f ms  (keystroke median %.2f ms, worst %.2f ms)\n", what,
                        static_cast<long long>(limit), typingMs, median(medians), worst);
        }
    };
    // The worst case: every keystroke of "invoice " matches the whole library.
    timeTyping(u"invoice "_s, "8 keystrokes searched");
    // Closer to a real search: a number on a few dozen screenshots, whose first
    // keystroke matches a fifth of the library and whose last matches 31 rows.
    timeTyping(u"3050"_s, "4 keystrokes of a number");
    return 0;
}
