// Figures for the batch-rename screen over a large pile.
//
//   QT_QPA_PLATFORM=offscreen batch_bench [ROWS]    default 1000
//
// Shows the batch screen with ROWS rows, then times what the main thread
// spends on the screen while the preview names every row (one row change
// each, as each proposal arrives), when the list jumps to the middle of the
// pile, and while the user types ten letters into a name field there. Goals: no row change over 16 ms, so the
// list keeps up with the preview and with typing, and the preview's total time linear in the rows (the same
// time per row at 1,250, 2,500 and 5,000 rows).

#include "BenchActions.h"
#include "Indexer/ThumbnailCache.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/BatchRename/BatchRowColumn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    indexer::ThumbnailCache cache(dir.filePath(u"thumbs"_s), 100);
    bench::BenchActions actions(nullptr, QDateTime::currentDateTimeUtc());
    appcore::BatchRenameModel *batch = actions.batch();
    screens::BatchRenameView view(&actions, &cache);
    view.resize(1100, 720);
    view.show();
    QApplication::processEvents();

    // Files that do not exist: the thumbnails fail at once and cost nothing here.
    QList<QUrl> urls;
    for (int i = 0; i < rows; ++i)
        urls.append(QUrl::fromLocalFile(dir.filePath(u"Screenshot 2026-06-01 at 12.%1.png"_s.arg(i))));
    QElapsedTimer clock;
    clock.start();
    batch->loadRows(urls, QUrl::fromLocalFile(dir.path()));
    // Everything the load left to do (layout, the first paint of the list)
    // counts to the load, not to the first row change.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const qint64 load = clock.elapsed();

    // The main thread's own CPU time beside the wall time: on a busy machine
    // a wall-time spike with no CPU behind it is the thread waiting its turn.
    const auto cpuMicros = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    };
    qint64 cpuWorst = 0;
    const auto change = [&](qsizetype row, const QString &name) {
        QElapsedTimer one;
        one.start();
        const qint64 cpuStart = cpuMicros();
        batch->setRowName(row, name);
        QApplication::processEvents();
        cpuWorst = std::max(cpuWorst, cpuMicros() - cpuStart);
        return one.nsecsElapsed() / 1000;
    };
    qint64 previewTotal = 0;
    qint64 previewWorst = 0;
    std::vector<std::pair<qint64, int>> each;
    for (int i = 0; i < rows; ++i) {
        const qint64 us = change(i, u"Invoice %1 for the quarterly review"_s.arg(i));
        previewTotal += us;
        previewWorst = std::max(previewWorst, us);
        each.emplace_back(us, i);
    }
    std::sort(each.rbegin(), each.rend());
    const auto over16 =
        std::count_if(each.cbegin(), each.cend(), [](const auto &e) { return e.first > 16000; });
    const qint64 previewCpuWorst = cpuWorst;

    // A jump to the middle of the pile, as a drag of the scroll bar makes:
    // the rows that come into view are made then.
    auto *scroll = view.findChild<QScrollArea *>();
    auto *column = view.findChild<screens::BatchRowColumn *>();
    QElapsedTimer jumping;
    jumping.start();
    const QRect middle = column->rowRect(rows / 2);
    scroll->ensureVisible(middle.center().x(), middle.center().y());
    QApplication::processEvents();
    const double jumpMs = double(jumping.nsecsElapsed()) / 1e6;
    const bool middleMade = view.rowWidgets().at(rows / 2) != nullptr;
    qint64 typingWorst = 0;
    QString typed;
    for (const QChar letter : u"Quarterly"_s) {
        typed += letter;
        typingWorst = std::max(typingWorst, change(rows / 2, typed));
    }

    std::printf("rows %d\n", rows);
    std::printf("load                %8lld ms\n", load);
    std::printf("preview, all rows   %8lld ms\n", previewTotal / 1000);
    std::printf("preview, per row    %8.1f us\n", double(previewTotal) / rows);
    std::printf("preview, worst row  %8.1f ms (row %d; %lld rows over 16 ms)\n", previewWorst / 1000.0,
                each.front().second, static_cast<long long>(over16));
    std::printf("preview, worst row CPU %5.1f ms (the main thread's own time)\n", previewCpuWorst / 1000.0);
    std::printf("jump to the middle  %8.1f ms (%s)\n", jumpMs,
                middleMade ? "its rows made" : "ITS ROWS NOT MADE");
    std::printf("typing, worst key   %8.1f ms\n", typingWorst / 1000.0);
    return 0;
}
