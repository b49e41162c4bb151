// The batch rename screen over the real application state and pipeline.

#include "Screens/Library/LibraryRealState.h"

#include "AppCore/BatchRenameModel.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Pipeline/Pipeline.h"
#include "Screens/BatchRename/BatchDropCard.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/BatchRename/BatchRowWidget.h"
#include "Screens/BatchRename/PageSwap.h"
#include "Screens/Library/LibrarySidebar.h"
#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

namespace {

using BatchRenameRealState = librarytest::LibraryRealState;

// Walks one batch from drop to undo: the files are dropped as real drag events, the model's phase
// tells when each background step has ended, and the page, texts and files on disk are checked
// after it. Each stage starts from the phase the one before it reached.
TEST_F(BatchRenameRealState, BatchPreviewsRenamesAndUndoesDroppedScreenshots)
{
    // Saving a picture does not create missing folders, so this one must exist first.
    QDir(folder()).mkpath(u"pile"_qs);
    QList<QUrl> dropped;
    // Runs for 2 and 3, so two files are dropped and the texts below count 2.
    for (int i = 2; i < 4; ++i) {
        const QString file = path(u"pile/"_qs + testsupport::screenshotName(i));
        ASSERT_TRUE(testsupport::renderScreenshot(i).save(file));
        dropped.append(QUrl::fromLocalFile(file));
    }
    state->library()->setSection(appcore::LibrarySection::batch());
    screens::BatchRenameView *batch = view->batchView();
    QMimeData data;
    data.setUrls(dropped);
    // A drop follows a drag that has entered, so both events are sent in that order. sendEvent()
    // returns once the event is handled, which lets the result be read from the event itself. Both
    // events only point at the data, so it has to outlive them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(batch->dropCard(), &enter);
    QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(batch->dropCard(), &drop);
    ASSERT_TRUE(drop.isAccepted());
    // The preview is there straight after the drop, while names are still being made; readiness is
    // a separate wait.
    EXPECT_EQ(batch->page(), screens::BatchRenameView::Page::preview);
    using Case = appcore::BatchRenameModel::Phase::Case;
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->batch()->phase().kind == Case::ready; }, 60000));
    EXPECT_EQ(batch->statusText(), u"2 screenshots \u00b7 2 selected"_qs);
    EXPECT_EQ(batch->renameButton()->text(), u"Rename 2"_qs);
    // The pictures show the page at rest, not the page change still running over it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->findChild<screens::PageSwap *>(); }, 5000));
    for (bool dark : {false, true}) {
        const testsupport::ShotAppearance appearance(testsupport::ShotOptions{.dark = dark});
        QApplication::processEvents();
        // Twice the pixels each way with a ratio of 2 keeps the view's own coordinates: a view 900
        // wide fills 1800 pixels.
        QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        view->render(&image);
        testsupport::writeArtifact(image, dark ? u"library-batch-named-dark.png"_qs
                                               : u"library-batch-named-light.png"_qs);
    }

    // Return in a name field presses Rename.
    QTest::keyClick(batch->rowWidgets().at(0)->nameField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->batch()->phase().kind == Case::finished; }, 30000));
    EXPECT_EQ(batch->page(), screens::BatchRenameView::Page::finished);
    EVENTUALLY_EQ(batch->finishedTitle(), u"Renamed 2 screenshots"_qs); // once counted up
    EXPECT_TRUE(batch->finishedFailure().isEmpty());
    // A copy under the new name would leave the old path in place, so its absence is what shows a
    // rename.
    for (const QUrl &url : dropped)
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));

    batch->button(u"Undo All")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->batch()->phase().kind == Case::undone; }, 30000));
    EXPECT_EQ(batch->undoneTitle(), u"Restored 2 original names"_qs);
    for (const QUrl &url : dropped)
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    batch->button(u"Back to Batch Rename")->click();
    EXPECT_EQ(batch->page(), screens::BatchRenameView::Page::dropZone);
}

// The finished page counts up to the number renamed once the page has come
// in, through every number on the way and never past it; under reduce motion
// the number is there at once.
TEST_F(BatchRenameRealState, FinishedPageCountsUpToTheNumberRenamed)
{
    QDir(folder()).mkpath(u"pile"_qs);
    state->library()->setSection(appcore::LibrarySection::batch());
    screens::BatchRenameView *batch = view->batchView();
    using Case = appcore::BatchRenameModel::Phase::Case;
    const design::ScopedTimeScale moving(1);
    // Runs on across both passes: 2, 3, 4 in the first and 5, 6, 7 in the second, so no pass asks
    // for a picture the other used.
    int capture = 2;
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        design::setAppearanceOverrides(batch, {.reduceMotion = reduce});
        QList<QUrl> files;
        for (int i = 0; i < 3; ++i, ++capture) {
            const QString file = path(u"pile/"_qs + testsupport::screenshotName(capture));
            ASSERT_TRUE(testsupport::renderScreenshot(capture).save(file));
            files.append(QUrl::fromLocalFile(file));
        }
        state->batch()->dropItems(files);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->batch()->phase().kind == Case::ready; }, 60000));

        // Every title the finished page shows, from the press until it rests.
        batch->renameButton()->click();
        QStringList seen;
        QElapsedTimer clock;
        clock.start();
        // Samples the title about every 2 ms and keeps it only when it differs from the last one
        // kept. A skipped number is then missing from the list and an overshoot is an extra entry.
        // The 30 s limit turns a count that never arrives into a failed comparison instead of a
        // hang.
        while (clock.elapsed() < 30000) {
            if (batch->page() == screens::BatchRenameView::Page::finished &&
                (seen.isEmpty() || seen.constLast() != batch->finishedTitle()))
                seen.append(batch->finishedTitle());
            // The last title alone is not enough to stop: under reduce motion it is there while
            // the page change may still run, and a change of title during that time has to be
            // caught too.
            if (!seen.isEmpty() && seen.constLast() == u"Renamed 3 screenshots"_qs &&
                !batch->findChild<screens::PageSwap *>())
                break;
            QTest::qWait(2);
        }
        const QStringList counted{u"Renamed 0 screenshots"_qs, u"Renamed 1 screenshot"_qs,
                                  u"Renamed 2 screenshots"_qs, u"Renamed 3 screenshots"_qs};
        EXPECT_EQ(seen, reduce ? QStringList{counted.constLast()} : counted);
        // Leaves time for a late step to push the number past 3.
        QTest::qWait(100);
        EXPECT_EQ(batch->finishedTitle(), counted.constLast()) << "and it stays there";
        batch->button(u"Rename Another Folder")->click();
    }
}

// Rename is the window's default action: Return presses it with the focus in
// the sidebar, where the user chose the batch section, and not before a name
// is ready.
TEST_F(BatchRenameRealState, ReturnInTheSidebarRenamesTheBatch)
{
    QDir(folder()).mkpath(u"pile"_qs);
    const QString file = path(u"pile/"_qs + testsupport::screenshotName(2));
    ASSERT_TRUE(testsupport::renderScreenshot(2).save(file));
    // A widget has the keyboard focus only in an active window, so without this the focus check
    // further down would fail.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Chosen through the sidebar, as the user would, rather than set on the model.
    view->sidebar()->choose(appcore::LibrarySection::batch());
    QListWidget *sidebar = view->sidebar()->list();
    sidebar->setFocus();
    QApplication::processEvents();
    screens::BatchRenameView *batch = view->batchView();
    ASSERT_EQ(batch->page(), screens::BatchRenameView::Page::dropZone);
    // Nothing to rename on the drop zone.
    QTest::keyClick(sidebar, Qt::Key_Return);
    EXPECT_EQ(batch->page(), screens::BatchRenameView::Page::dropZone);

    state->batch()->dropItems({QUrl::fromLocalFile(file)});
    QApplication::processEvents();
    using Case = appcore::BatchRenameModel::Phase::Case;
    // Guards the next key press: had naming already ended, Return would rightly rename and the
    // check after it would mean nothing.
    ASSERT_EQ(state->batch()->phase().kind, Case::previewing);
    QTest::keyClick(sidebar, Qt::Key_Return); // still being named
    EXPECT_EQ(state->batch()->phase().kind, Case::previewing);
    EVENTUALLY_TRUE(state->batch()->phase().kind == Case::ready, 60000);
    // The focus must have stayed in the sidebar while the pages changed, or the press below would
    // not be the case meant here.
    ASSERT_TRUE(sidebar->hasFocus());
    QTest::keyClick(sidebar, Qt::Key_Return);
    EVENTUALLY_TRUE(state->batch()->phase().kind == Case::finished, 30000);
    EVENTUALLY_EQ(batch->finishedTitle(), u"Renamed 1 screenshot"_qs); // once counted up
    EXPECT_FALSE(QFileInfo::exists(file));
    // Return went to Rename and did not make the list move to another section.
    EXPECT_EQ(state->library()->section(), appcore::LibrarySection::batch());
}

// Undo All pressed again while the undo runs changes nothing: the screen
// keeps the count of names the first press restored.
TEST_F(BatchRenameRealState, UndoAllPressedTwiceRestoresOnceAndSaysSo)
{
    QDir(folder()).mkpath(u"pile"_qs);
    const QString file = path(u"pile/"_qs + testsupport::screenshotName(3));
    ASSERT_TRUE(testsupport::renderScreenshot(3).save(file));
    state->library()->setSection(appcore::LibrarySection::batch());
    screens::BatchRenameView *batch = view->batchView();
    state->batch()->dropItems({QUrl::fromLocalFile(file)});
    using Case = appcore::BatchRenameModel::Phase::Case;
    EVENTUALLY_TRUE(state->batch()->phase().kind == Case::ready, 60000);
    batch->renameButton()->click();
    EVENTUALLY_TRUE(state->batch()->phase().kind == Case::finished, 30000);
    // Stops here if nothing was renamed, since the file's presence at the end would then prove
    // nothing about the undo.
    ASSERT_FALSE(QFileInfo::exists(file));

    // Looked up once, so both clicks reach the same button. No events are processed between them
    // here, so the second comes before this test has waited for the undo to finish.
    QPushButton *undoAll = batch->button(u"Undo All");
    undoAll->click();
    undoAll->click();
    EVENTUALLY_TRUE(batch->page() == screens::BatchRenameView::Page::undone, 30000);
    // Anything still queued at the pipeline has answered once this has.
    QFuture<pipeline::RevertCounts> probe = state->pipeline()->undoBatch(u"no such batch"_qs);
    EVENTUALLY_TRUE(probe.isFinished(), 30000);
    // The probe can be finished before this thread has handled what was queued for it, so that is
    // delivered before the title is read.
    QApplication::processEvents();
    EXPECT_EQ(batch->undoneTitle(), u"Restored 1 original name"_qs);
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
