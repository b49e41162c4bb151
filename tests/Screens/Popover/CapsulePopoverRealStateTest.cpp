// The popover, its banners and the capsule over the real application state:
// a library on a temporary file, a watched folder and screenshots renamed by
// the real pipeline (Tesseract included).

#include "AppCore/AppStateTestSupport.h"
#include "Support/Eventually.h"

#include "AppCore/SearchModel.h"
#include "DesignSystem/BannerView.h"
#include "DesignSystem/CapsuleSearchField.h"
#include "DesignSystem/Motion.h"
#include "Screens/Popover/AppStateBanners.h"
#include "Screens/Popover/AppStatePopover.h"
#include "Screens/Popover/InlineRenameField.h"
#include "Screens/Popover/NamingCapsuleView.h"
#include "Screens/Popover/PopoverRow.h"
#include "Screens/Popover/PopoverView.h"
#include "Screens/Popover/StatusBanners.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/ScreenshotRow.h"
#include "Screens/Shared/SwitchButton.h"

#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/QtPrinters.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using Content = screens::PopoverView::Content;

namespace {

// Upper limit for one wait on the pipeline. The waits poll and return as soon as their condition
// holds, so a large value costs time only when a test fails.
constexpr int kNamingTimeoutMs = 60000;

// Gives each test a started application state whose folder chooser answers with the watched
// folder, without a dialog. No folder is watched until a test calls addFolder or clicks the button
// that does so.
class CapsulePopoverRealState : public testsupport::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // A skip raised in the base SetUp leaves only that function, so this one has to stop by
        // itself before it builds a state.
        if (IsSkipped())
            return;
        testsupport::isolateCaches();
        // The old scale is read before it is overwritten, so that TearDown can restore whatever
        // was in force.
        m_scale = design::timeScale();
        design::setTimeScale(0);
        state = makeState();
        state->setFolderChooser([this](const appcore::FolderRequest &) -> std::optional<QUrl> {
            return QUrl::fromLocalFile(watched());
        });
        ASSERT_TRUE(startAndWait(*state));
    }
    void TearDown() override
    {
        // The state goes while the time scale is still zero. After a skipped SetUp the pointer is
        // empty and the reset does nothing.
        state.reset();
        design::setTimeScale(m_scale);
    }

    // Drops `count` rendered captures into the watched folder and waits until
    // the pipeline renamed them all.
    void renameScreenshots(int count)
    {
        // Needs a watched folder and an empty recent list, because the wait compares the list size
        // with the loop counter: for a count of 2 it expects 1, then 2. Going one by one also
        // fixes which capture is newest. A failed assertion here leaves only this helper, not the
        // calling test.
        for (int i = 1; i <= count; ++i) {
            ASSERT_FALSE(dropScreenshot(watched(), i).isEmpty());
            ASSERT_TRUE(QTest::qWaitFor([&] { return state->recent().size() == i && !state->isNaming(); },
                                        kNamingTimeoutMs));
        }
    }

    // Built as the shell builds it for every showing.
    std::unique_ptr<screens::PopoverView> makePopover()
    {
        // The caller owns the view. Tests keep it in a local variable, so it is destroyed before
        // the fixture's state that it was built on.
        std::unique_ptr<screens::PopoverView> view(
            static_cast<screens::PopoverView *>(screens::makePopoverView(*state, nullptr, nullptr)));
        view->show();
        return view;
    }

    std::unique_ptr<appcore::AppState> state;

private:
    // Starts at 1 because TearDown also runs after a skipped SetUp, which never stores a scale.
    double m_scale = 1;
};

// One popover stays open throughout, so each change of content has to come from the state's
// notifications and not from building a new view.
TEST_F(CapsulePopoverRealState, PopoverFollowsTheLibraryFromInvitationToRenamedRows)
{
    auto view = makePopover();
    EXPECT_EQ(view->content(), Content::invitation);
    QAbstractButton *choose = nullptr;
    for (auto *button : view->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("Choose Folder\u2026"))
            choose = button;
    ASSERT_NE(choose, nullptr);
    // The click runs the chooser from SetUp synchronously, so the folder and the new content can
    // be checked without waiting.
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(state->folders().size(), 1);
    EXPECT_EQ(view->content(), Content::recentEmpty);

    renameScreenshots(2);
    EXPECT_EQ(view->content(), Content::recent);
    ASSERT_EQ(view->recentRows().size(), 2);
    // The state lists the newest capture first, and row 0 has to show that same one.
    const store::Screenshot newest = state->recent().constFirst();
    EXPECT_EQ(view->recentRows()[0]->shot(), newest);
    // The label leaves out the extension, so it is compared with the base name and not with the
    // full file name.
    EXPECT_EQ(view->recentRows()[0]->screenshotRow()->newNameLabel()->text(),
              QFileInfo(newest.currentName).completeBaseName());
    EXPECT_EQ(view->recentRows()[0]->screenshotRow()->trailingText(), QStringLiteral("now"));

    // Search finds a capture by the text on it; Return opens it and counts a hit.
    QTest::keyClicks(view->searchField()->lineEdit(), QStringLiteral("Weather"));
    EVENTUALLY_EQ(view->content(), Content::results);
    ASSERT_EQ(view->resultRows().size(), 1);
    const store::Screenshot found = view->resultRows().first()->shot();
    // Earlier desktop calls are dropped so that the exact list comparison sees only what Return
    // causes.
    desktop->calls.clear();
    QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(desktop->calls, QStringList{QStringLiteral("open ") + found.path});
    EXPECT_EQ(settings->searchHits(), 1);
}

// Renames a capture through its row and then undoes it from the rebuilt row, checking the files on
// disk after both steps.
TEST_F(CapsulePopoverRealState, InlineRenameAndUndoReachTheFiles)
{
    state->addFolder();
    renameScreenshots(2);
    auto view = makePopover();
    screens::PopoverRow *row = view->recentRows()[0];
    // Copied by value, because the old path and the original name are still needed after the
    // rename has replaced the row.
    const store::Screenshot shot = row->shot();
    // The enter event is sent straight to the row, which puts it in its hovered state without
    // moving a real pointer. Of the action buttons, index 1 starts the rename and index 0 is the
    // undo.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    QTest::mouseClick(row->screenshotRow()->actionButtons()[1], Qt::LeftButton);
    ASSERT_NE(row->renameField(), nullptr);
    // Typing replaces a selection, so the old name vanishes completely. The typed text has no
    // extension, and the file is still expected to end in .png.
    row->renameField()->selectAll();
    QTest::keyClicks(row->renameField(), QStringLiteral("Meeting notes"));
    QTest::keyClick(row->renameField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Checked on each poll before the first entry is read, since constFirst must not be
            // called on an empty list.
            return !state->recent().isEmpty() &&
                   state->recent().constFirst().currentName == QStringLiteral("Meeting notes.png");
        },
        kNamingTimeoutMs));
    const QString renamedPath = state->recent().constFirst().path;
    EXPECT_TRUE(QFileInfo::exists(renamedPath));
    EXPECT_FALSE(QFileInfo::exists(shot.path));
    // The rebuilt list shows the new name.
    EVENTUALLY_EQ(view->recentRows()[0]->screenshotRow()->newNameLabel()->text(),
                  QStringLiteral("Meeting notes"));

    // Undo from the row puts the file's first name back.
    screens::PopoverRow *fresh = view->recentRows()[0];
    // The rebuilt row is a different widget and has not received the earlier enter event, so it
    // needs its own.
    QEnterEvent again(QPointF(5, 5), QPointF(5, 5), fresh->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(fresh, &again);
    QTest::mouseClick(fresh->screenshotRow()->actionButtons()[0], Qt::LeftButton);
    // The undo target is the capture's first name in the same folder, not the name it had just
    // before the manual rename.
    const QString original = QFileInfo(renamedPath).absolutePath() + QLatin1Char('/') + shot.originalName;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(original); }, kNamingTimeoutMs));
    // Two captures were renamed and one is undone, so a single row remains.
    EVENTUALLY_EQ(view->recentRows().size(), 1);
}

// Connects a capsule to the state by hand: the view reports the click, the callback undoes the
// rename and then hides the capsule.
TEST_F(CapsulePopoverRealState, CapsuleUndoRevertsTheShownRename)
{
    state->addFolder();
    renameScreenshots(1);
    const store::Screenshot renamed = state->recent().constFirst();
    // Declared before the view, which holds its address and a callback referring to it, so it is
    // destroyed after the view.
    screens::CapsuleState capsule;
    screens::NamingCapsuleView view(&capsule, [this, &capsule](const store::Screenshot &shot) {
        state->undoScreenshot(shot);
        capsule.setPhase(screens::CapsuleState::Phase::hidden());
    });
    view.resize(460, 86);
    view.show();
    // The phase is set directly, but with a capture the pipeline really renamed, so the undo has a
    // file to move back.
    capsule.setPhase(screens::CapsuleState::Phase::renamed(renamed));
    QTest::mouseClick(view.undoButton(), Qt::LeftButton);
    const QString original = QFileInfo(renamed.path).absolutePath() + QLatin1Char('/') + renamed.originalName;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(original); }, kNamingTimeoutMs));
    EXPECT_FALSE(QFileInfo::exists(renamed.path));
    EVENTUALLY_TRUE(state->recent().isEmpty());
    EXPECT_EQ(capsule.phase(), screens::CapsuleState::Phase::hidden());
}

TEST_F(CapsulePopoverRealState, BannersActOnTheRealState)
{
    state->addFolder();
    auto view = makePopover();
    // Returns the texts in display order, so the comparisons below check the order of the banners
    // as well as their presence.
    const auto texts = [&] {
        QStringList result;
        for (QWidget *banner : view->banners()->banners())
            result << static_cast<design::BannerView *>(banner)->textLabel()->text();
        return result;
    };
    const auto bannerWith = [&](const QString &text) -> QWidget * {
        for (QWidget *banner : view->banners()->banners())
            if (static_cast<design::BannerView *>(banner)->textLabel()->text() == text)
                return banner;
        return nullptr;
    };
    const auto buttonIn = [](QWidget *banner, const QString &label) -> QAbstractButton * {
        for (auto *button : banner->findChildren<QAbstractButton *>())
            if (button->accessibleName() == label)
                return button;
        return nullptr;
    };
    const QString pausedText = QStringLiteral("Renaming is paused. New screenshots keep their names.");
    const QString updateText = QStringLiteral("Plimvale 3.0 is ready to install.");
    // No model server listens here, so only the model's notice may show.
    const QStringList atRest = texts();
    EXPECT_LE(atRest.size(), 1);

    QTest::mouseClick(view->renamingSwitch(), Qt::LeftButton);
    EXPECT_TRUE(state->isPaused());
    EXPECT_EQ(texts(), atRest + QStringList{pausedText});

    state->setPendingUpdateVersion(QStringLiteral("3.0"));
    // The update banner comes before the paused one although it was raised later, so the order
    // does not depend on arrival.
    EXPECT_EQ(texts(), atRest + (QStringList{updateText, pausedText}));
    // Without an update checker Install does nothing and the banner stays.
    QTest::mouseClick(buttonIn(bannerWith(updateText), QStringLiteral("Install\u2026")), Qt::LeftButton);
    EXPECT_EQ(texts(), atRest + (QStringList{updateText, pausedText}));

    // Resuming from the banner has to reach the switch too, since both show the same paused state.
    QTest::mouseClick(buttonIn(bannerWith(pausedText), QStringLiteral("Resume")), Qt::LeftButton);
    EXPECT_FALSE(state->isPaused());
    EXPECT_TRUE(view->renamingSwitch()->isChecked());
    EXPECT_EQ(texts(), atRest + QStringList{updateText});
}

} // namespace
