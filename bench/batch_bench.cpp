// Figures for the batch-rename screen over a large pile.
//
//   QT_QPA_PLATFORM=offscreen batch_bench [ROWS]    default 1000
//
// Shows the batch screen with ROWS rows, then times what the main thread
// spends on the screen while the preview names every row (one row change
// each, as each proposal arrives) and while the user types ten letters into
// a name field. Goals: no row change over 16 ms, so the list keeps up with
// the preview and with typing.

#include "BenchActions.h"
#include "Indexer/ThumbnailCache.h"
#include "Screens/BatchRename/BatchRenameView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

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
    QApplication::processEvents();
    const qint64 load = clock.elapsed();

    const auto change = [&](qsizetype row, const QString &name) {
        QElapsedTimer one;
        one.start();
        batch->setRowName(row, name);
        QApplication::processEvents();
        return one.nsecsElapsed() / 1000;
    };
    qint64 previewTotal = 0;
    qint64 previewWorst = 0;
    for (int i = 0; i < rows; ++i) {
        const qint64 us = change(i, u"Invoice %1 for the quarterly review"_s.arg(i));
        previewTotal += us;
        previewWorst = std::max(previewWorst, us);
    }
    qint64 typingWorst = 0;
    QString typed;
    for (const QChar letter : u"Quarterly"_s) {
        typed += letter;
        typingWorst = std::max(typingWorst, change(rows / 2, typed));
    }

    std::printf("rows %d\n", rows);
    std::printf("load                %8lld ms\n", load);
    std::printf("preview, all rows   %8lld ms\n", previewTotal / 1000);
    std::printf("preview, worst row  %8.1f ms\n", previewWorst / 1000.0);
    std::printf("typing, worst key   %8.1f ms\n", typingWorst / 1000.0);
    return 0;
}
