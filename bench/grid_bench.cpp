// Figures for the library window's grid over a large library.
//
//   QT_QPA_PLATFORM=offscreen grid_bench [SCREENSHOTS]    default 100000
//
// Builds a library of SCREENSHOTS rows in a temporary folder, with a real
// thumbnail file for each screenshot the grid can list, then shows the library
// window and times the first screenful (the section's reload, the window and
// the painted cards with their thumbnails), and a scroll from top to bottom
// page by page (each page one painted frame, the thumbnails arriving as they
// will). Goals: first screenful under 300 ms, no frame over 50 ms, memory
// under 300 MB at the end (the mapped library file aside, see below).
// Thumbnails are decoded on the cache's threads; the main thread only paints.
//
// The store's readers map the library file, and each reader connection that
// read a page counts it in the resident figure once more. Those are clean pages
// of the file, which the system's file cache holds whether or not they are
// mapped and drops under pressure without writing anything; they are shown on
// their own line and left out of the memory goal.

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryModel.h"
#include "BenchActions.h"
#include "BenchSql.h"
#include "Indexer/ThumbnailCache.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Library/LibraryGrid.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryView.h"
#include "Store/Store.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

bool fill(const QString &file, int count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray sql =
        "BEGIN;\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(count) +
        ")\n"
        "INSERT INTO screenshot (path, originalName, currentName, createdAt, category,"
        " sensitiveKinds, status, contentHash)\n"
        "SELECT '/bench/shot-' || i || '.png', 'Screenshot ' || i || '.png',"
        " 'Invoice ' || (i % 977) || ' receipt for the quarterly review.png',"
        " strftime('%Y-%m-%d %H:%M:%f', '2026-06-01 12:00:00', '-' || (i * 7) || ' minutes'),"
        " (CASE i % 4 WHEN 0 THEN 'receipt' WHEN 1 THEN 'code' WHEN 2 THEN 'chat' ELSE 'other' END),"
        " (CASE WHEN i % 50 = 0 THEN 'apiKey' ELSE '' END), 'named', printf('%064x', i) FROM n;\n"
        "COMMIT;\n";
    return runFillingScript(db, sql);
}

// A few distinct thumbnails, encoded once as the cache stores them.
QList<QByteArray> thumbnailFiles()
{
    QList<QByteArray> files;
    for (int seed = 0; seed < 8; ++seed) {
        QImage image(480, 300, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(seed * 45, 50, 235));
        QPainter painter(&image);
        for (int line = 0; line < 8; ++line)
            painter.fillRect(30, 30 + line * 30, 420 - (seed * 31 + line * 47) % 200, 14,
                             QColor::fromHsv(seed * 45, 90, 120));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        files.append(bytes);
    }
    return files;
}

qint64 residentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct MappedFile {
    int mappings = 0;
    qint64 residentKiB = 0;     // each mapping's pages, as the resident figure counts them
    qint64 proportionalKiB = 0; // each page once, shared among the processes mapping it
};

// The process's mappings of `path`, from /proc/self/smaps.
MappedFile mappedFile(const QString &path)
{
    MappedFile mapped;
    QFile smaps(u"/proc/self/smaps"_s);
    if (!smaps.open(QIODevice::ReadOnly))
        return mapped;
    const QByteArray name = QFile::encodeName(path);
    const auto kib = [](const QByteArray &line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    };
    bool inFile = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's first line starts with its address range, "begin-end".
        const int space = line.indexOf(' ');
        if (space > 0 && line.left(space).contains('-') && !line.left(space).contains(':')) {
            inFile = line.endsWith(' ' + name);
            mapped.mappings += inFile ? 1 : 0;
        } else if (inFile && line.startsWith("Rss:")) {
            mapped.residentKiB += kib(line);
        } else if (inFile && line.startsWith("Pss:")) {
            mapped.proportionalKiB += kib(line);
        }
    }
    return mapped;
}

// Cards whose rectangles meet the viewport.
int cardsOnScreen(screens::LibraryGridView *grid)
{
    int cards = 0;
    const QRect area = grid->viewport()->rect();
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->entry(row).kind == screens::LibraryGridModel::Kind::card &&
            grid->visualRect(row).intersects(area))
            ++cards;
    return cards;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Plimrook.sqlite"_s);
    store::Store::openStore(file);
    if (!fill(file, count))
        return 1;
    const auto store = store::Store::openStore(file);
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 30), QTimeZone::utc());

    // The grid lists at most the newest listLimit; each gets its thumbnail file.
    const QString thumbnails = dir.filePath(u"Thumbnails"_s);
    QDir().mkpath(thumbnails);
    const QList<QByteArray> jpegs = thumbnailFiles();
    const int listed = std::min(count, appcore::LibraryModel::listLimit);
    for (int i = 1; i <= listed; ++i) {
        QFile out(thumbnails + u"/%1-480.jpg"_s.arg(i, 64, 16, QLatin1Char('0')));
        if (!out.open(QIODevice::WriteOnly) || out.write(jpegs.at(i % jpegs.size())) < 0)
            return 1;
    }
    indexer::ThumbnailCache cache(thumbnails, 400);
    std::printf("library: %lld screenshots, %d thumbnail files\n",
                static_cast<long long>(store->screenshotCount()), listed);

    bench::BenchActions actions(store, now);
    // From the section's reload, as a user opening the window waits for it.
    QElapsedTimer first;
    first.start();
    actions.library()->reload();
    screens::LibraryView view(
        &actions, [now] { return now; }, {}, &cache);
    view.resize(1280, 800);
    view.show();
    screens::LibraryGridView *grid = view.grid()->gridView();
    QElapsedTimer deadline;
    deadline.start();
    while (!grid->onScreenThumbnailsReady() && deadline.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    grid->viewport()->repaint();
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    std::printf("first screenful: %.1f ms (%d cards, %d listed)\n", firstMs, cardsOnScreen(grid),
                static_cast<int>(grid->model()->flatIds().size()));

    QScrollBar *bar = grid->verticalScrollBar();
    int frames = 0, slow = 0;
    double longest = 0, total = 0;
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        QElapsedTimer frame;
        frame.start();
        QApplication::processEvents();
        grid->viewport()->repaint();
        const double ms = double(frame.nsecsElapsed()) / 1e6;
        ++frames;
        total += ms;
        longest = std::max(longest, ms);
        if (ms > 16)
            ++slow;
    }
    std::printf("scroll: %d pages, %.2f ms per frame on average, %d over 16 ms, longest %.1f ms\n", frames,
                frames ? total / frames : 0.0, slow, longest);
    QElapsedTimer still;
    still.start();
    for (int i = 0; i < 10; ++i)
        grid->viewport()->repaint();
    std::printf("repaint of one page without scrolling: %.2f ms\n", double(still.nsecsElapsed()) / 1e7);
    const qint64 resident = residentKiB();
    const MappedFile library = mappedFile(QFileInfo(file).canonicalFilePath());
    std::printf(
        "memory at the end: %.1f MB resident; of it, the library file mapped by %d reader connections:"
        " %.1f MB (%.1f MB with each page once)\n",
        resident / 1024.0, library.mappings, library.residentKiB / 1024.0, library.proportionalKiB / 1024.0);
    std::printf("memory at the end without the mapped library file: %.1f MB\n",
                (resident - library.residentKiB) / 1024.0);
    std::printf("goals: first screenful < 300 ms, no frame > 50 ms, memory without the mapped library file"
                " < 300 MB\n");
    return 0;
}
