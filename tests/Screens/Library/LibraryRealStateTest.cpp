#include "AppCore/AppStateTestSupport.h"

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryModel.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Indexer/ThumbnailCache.h"
#include "Pipeline/Pipeline.h"
#include "Screens/BatchRename/BatchDropCard.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/BatchRename/BatchRowWidget.h"
#include "Screens/BatchRename/PageSwap.h"
#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/AppStateLibraryActions.h"
#include "Screens/Library/LibraryGrid.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryInspector.h"
#include "Screens/Library/LibrarySidebar.h"
#include "Screens/Library/LibraryView.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/Eventually.h"
#include "Support/TemporaryHome.h"
#include "Support/WidgetShots.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

namespace {

// The library window over the real application state and a real library
// holding screenshots whose files exist.
class LibraryRealState : public testsupport::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        if (IsSkipped())
            return;
        testsupport::isolateCaches();
        state = makeState();
        ASSERT_TRUE(startAndWait(*state));
        ASSERT_TRUE(state->store());
        QDir(folder()).mkpath(u"shots"_qs);
        const QStringList names = {u"Quarterly Budget Review.png"_qs, u"Flight Booking Confirmation.png"_qs};
        for (int i = 0; i < names.size(); ++i) {
            const QString file = path(u"shots/"_qs + names.at(i));
            ASSERT_TRUE(testsupport::renderScreenshot(i).save(file));
            store::Screenshot row;
            row.path = file;
            row.originalName = testsupport::screenshotName(i);
            row.currentName = names.at(i);
            row.createdAt = QDateTime::currentDateTimeUtc().addSecs(-600 * (i + 1));
            row.processedAt = row.createdAt.addSecs(2);
            row.status = store::ScreenshotStatus::named;
            row.namerKind = u"textOnly"_qs;
            row.contentHash = pipeline::FileOps::contentHash(QUrl::fromLocalFile(file));
            shots.append(state->store()->recordRename(row, row.originalName, row.currentName,
                                                      *row.processedAt, store::RenameSource::automatic,
                                                      std::nullopt, u"Prepared for the team meeting"_qs));
        }
        state->library()->reload();
        actions = std::make_unique<screens::AppStateLibraryActions>(state.get());
        cache = std::make_unique<indexer::ThumbnailCache>(path(u"thumbs"_qs), 100);
        view = std::make_unique<screens::LibraryView>(
            actions.get(), [] { return QDateTime::currentDateTime(); }, screens::LibraryView::Factory{},
            cache.get());
        view->resize(1100, 720);
        view->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        view.reset();
        actions.reset();
        state.reset();
        AppStateFixture::TearDown();
    }

    std::unique_ptr<appcore::AppState> state;
    QList<store::Screenshot> shots;
    std::unique_ptr<screens::AppStateLibraryActions> actions;
    std::unique_ptr<indexer::ThumbnailCache> cache;
    std::unique_ptr<screens::LibraryView> view;
};

TEST_F(LibraryRealState, InspectorRenamesTheFileAndShowsTheNewStem)
{
    screens::LibraryGrid *grid = view->grid();
    ASSERT_EQ(grid->gridModel()->flatIds().size(), 2);
    state->library()->setSelection(shots.at(0).id);
    screens::LibraryInspector *inspector = grid->inspector();
    ASSERT_EQ(inspector->draft(), u"Quarterly Budget Review"_qs);
    EXPECT_EQ(inspector->facts().at(0).second.right(7), u" \u00b7 text"_qs);

    inspector->nameField()->setText(u"Budget: final/approved"_qs);
    QTest::keyClick(inspector->nameField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(shots.at(0).path); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspector->draft() != u"Budget: final/approved"_qs; }, 10000));
    const QString renamed = state->store()->screenshotById(*shots.at(0).id)->path;
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_EQ(QFileInfo(renamed).completeBaseName(), inspector->draft());
    EXPECT_EQ(QFileInfo(renamed).suffix(), u"png"_qs);
    EXPECT_EQ(state->library()->selection(), shots.at(0).id);

    // An empty name is refused and the file keeps its name.
    ASSERT_FALSE(state->lastError().has_value());
    inspector->nameField()->setText(QString());
    QTest::keyClick(inspector->nameField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lastError().has_value(); }, 30000));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_EQ(inspector->draft(), QString());
}

TEST_F(LibraryRealState, MenuAndDoubleClickReachTheDesktop)
{
    screens::LibraryGrid *grid = view->grid();
    const store::Screenshot second = state->library()->visibleItems().at(1);
    QMenu menu;
    grid->fillContextMenu(&menu, second);
    for (QAction *a : menu.actions())
        if (a->text() == u"Show in Folder"_qs || a->text() == u"Copy Image"_qs)
            a->trigger();
    EXPECT_EQ(desktop->calls, (QStringList{u"reveal "_qs + second.path, u"copy "_qs + second.path}));

    desktop->calls.clear();
    state->library()->search()->setQuery(u"flight"_qs);
    state->library()->search()->runSearch();
    QApplication::processEvents();
    ASSERT_EQ(grid->gridModel()->flatIds().size(), 1);
    const qint64 hits = settings->searchHits();
    screens::LibraryGridView *gridView = grid->gridView();
    QTest::mouseDClick(gridView->viewport(), Qt::LeftButton, {},
                       gridView->visualRect(grid->gridModel()->rowOfId(*second.id)).center());
    EXPECT_EQ(desktop->calls, QStringList{u"open "_qs + second.path});
    EXPECT_EQ(settings->searchHits(), hits + 1);
}

TEST_F(LibraryRealState, BatchPreviewsRenamesAndUndoesDroppedScreenshots)
{
    QDir(folder()).mkpath(u"pile"_qs);
    QList<QUrl> dropped;
    for (int i = 2; i < 4; ++i) {
        const QString file = path(u"pile/"_qs + testsupport::screenshotName(i));
        ASSERT_TRUE(testsupport::renderScreenshot(i).save(file));
        dropped.append(QUrl::fromLocalFile(file));
    }
    state->library()->setSection(appcore::LibrarySection::batch());
    screens::BatchRenameView *batch = view->batchView();
    QMimeData data;
    data.setUrls(dropped);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(batch->dropCard(), &enter);
    QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(batch->dropCard(), &drop);
    ASSERT_TRUE(drop.isAccepted());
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
TEST_F(LibraryRealState, FinishedPageCountsUpToTheNumberRenamed)
{
    QDir(folder()).mkpath(u"pile"_qs);
    state->library()->setSection(appcore::LibrarySection::batch());
    screens::BatchRenameView *batch = view->batchView();
    using Case = appcore::BatchRenameModel::Phase::Case;
    const design::ScopedTimeScale moving(1);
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
        while (clock.elapsed() < 30000) {
            if (batch->page() == screens::BatchRenameView::Page::finished &&
                (seen.isEmpty() || seen.constLast() != batch->finishedTitle()))
                seen.append(batch->finishedTitle());
            if (!seen.isEmpty() && seen.constLast() == u"Renamed 3 screenshots"_qs &&
                !batch->findChild<screens::PageSwap *>())
                break;
            QTest::qWait(2);
        }
        const QStringList counted{u"Renamed 0 screenshots"_qs, u"Renamed 1 screenshot"_qs,
                                  u"Renamed 2 screenshots"_qs, u"Renamed 3 screenshots"_qs};
        EXPECT_EQ(seen, reduce ? QStringList{counted.constLast()} : counted);
        QTest::qWait(100);
        EXPECT_EQ(batch->finishedTitle(), counted.constLast()) << "and it stays there";
        batch->button(u"Rename Another Folder")->click();
    }
}

// Rename is the window's default action: Return presses it with the focus in
// the sidebar, where the user chose the batch section, and not before a name
// is ready.
TEST_F(LibraryRealState, ReturnInTheSidebarRenamesTheBatch)
{
    QDir(folder()).mkpath(u"pile"_qs);
    const QString file = path(u"pile/"_qs + testsupport::screenshotName(2));
    ASSERT_TRUE(testsupport::renderScreenshot(2).save(file));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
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
    ASSERT_EQ(state->batch()->phase().kind, Case::previewing);
    QTest::keyClick(sidebar, Qt::Key_Return); // still being named
    EXPECT_EQ(state->batch()->phase().kind, Case::previewing);
    EVENTUALLY_TRUE(state->batch()->phase().kind == Case::ready, 60000);
    ASSERT_TRUE(sidebar->hasFocus());
    QTest::keyClick(sidebar, Qt::Key_Return);
    EVENTUALLY_TRUE(state->batch()->phase().kind == Case::finished, 30000);
    EVENTUALLY_EQ(batch->finishedTitle(), u"Renamed 1 screenshot"_qs); // once counted up
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(state->library()->section(), appcore::LibrarySection::batch());
}

// Undo All pressed again while the undo runs changes nothing: the screen
// keeps the count of names the first press restored.
TEST_F(LibraryRealState, UndoAllPressedTwiceRestoresOnceAndSaysSo)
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
    ASSERT_FALSE(QFileInfo::exists(file));

    QPushButton *undoAll = batch->button(u"Undo All");
    undoAll->click();
    undoAll->click();
    EVENTUALLY_TRUE(batch->page() == screens::BatchRenameView::Page::undone, 30000);
    // Anything still queued at the pipeline has answered once this has.
    QFuture<pipeline::RevertCounts> probe = state->pipeline()->undoBatch(u"no such batch"_qs);
    EVENTUALLY_TRUE(probe.isFinished(), 30000);
    QApplication::processEvents();
    EXPECT_EQ(batch->undoneTitle(), u"Restored 1 original name"_qs);
    EXPECT_TRUE(QFileInfo::exists(file));
}

// The cleanup screen over the real state: the card clicked is kept, the
// Trash button moves the rest to the Trash, and the kept one stays listed.
TEST_F(LibraryRealState, CleanupKeepsTheClickedCardAndTrashesTheRest)
{
    testsupport::TemporaryHome home(folder());
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-60);
    const QStringList files = {addScreenshotLastUsed(*state->store(), 4, longAgo),
                               addScreenshotLastUsed(*state->store(), 5, longAgo.addSecs(-60))};
    ASSERT_FALSE(files.contains(QString()));
    state->library()->setSection(appcore::LibrarySection::cleanup());
    QApplication::processEvents();
    screens::CleanupView *cleanup = view->cleanupView();
    const QList<store::Screenshot> candidates = state->library()->cleanupCandidates();
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(cleanup->headerText(), u"2 screenshots unopened for 30 days"_qs);
    const store::Screenshot kept = candidates.at(0);

    screens::LibraryGridView *grid = cleanup->gridView();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->rowOfId(*kept.id)).center());
    ASSERT_EQ(state->library()->cleanupSelection().size(), 1);
    ASSERT_TRUE(cleanup->trashButton()->isEnabled());
    cleanup->trashButton()->click();

    const QString gone = candidates.at(1).path;
    EVENTUALLY_TRUE(!QFileInfo::exists(gone), 10000);
    EVENTUALLY_EQ(state->library()->cleanupCandidates().size(), 1, 10000);
    EXPECT_TRUE(QFileInfo::exists(QDir(home.trashFiles()).filePath(QFileInfo(gone).fileName())));
    EXPECT_TRUE(QFileInfo::exists(kept.path));
    EXPECT_EQ(cleanup->headerText(), u"1 screenshots unopened for 30 days"_qs);
    // Still kept: nothing left to move.
    EXPECT_FALSE(cleanup->trashButton()->isEnabled());
    EXPECT_FALSE(state->lastError().has_value());
}

} // namespace
