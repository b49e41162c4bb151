/*
 * Drives a PopoverView against a fake state and checks what it shows and which operations it asks
 * for. A test shapes the fixture's state, builds a view on it, sends mouse, key or hover events,
 * and then reads the view's accessors and the fake's log of calls. Typed searches run after a
 * pause, so tests poll for their results, while a query given at construction has its results at
 * once. Rows are rebuilt as the content changes, so tests fetch them from the view again instead
 * of keeping old pointers. The last test renders each content to pictures inside a padded glass
 * host.
 */
#include "Screens/Popover/PopoverView.h"
#include "Screens/Popover/InlineRenameField.h"
#include "Screens/Popover/PopoverRow.h"
#include "Screens/Popover/StatusBanners.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/ScreenshotRow.h"
#include "Screens/Shared/SwitchButton.h"
#include "Support/Eventually.h"

#include "Screens/Popover/FakePopoverState.h"
#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/QtPrinters.h"

#include "DesignSystem/CapsuleSearchField.h"
#include "DesignSystem/EmptyStateView.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/ThumbnailView.h"
#include "DesignSystem/Tokens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using screens::PopoverView;
using Content = screens::PopoverView::Content;

namespace {

// The popover as the shell hosts it: on pane glass, padded 12 on every side.
class PopoverHost : public QWidget {
public:
    // Takes over the view: as its parent, the host deletes it, so callers may pass a bare new. The
    // host's 384 by 504 less 12 on each side leaves the view 360 by 480.
    explicit PopoverHost(PopoverView *view)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(view);
        view->setParent(this);
        // The glass is a rounded shape, so the corners outside it have to stay transparent instead
        // of being filled with the window colour.
        setAttribute(Qt::WA_TranslucentBackground);
        resize(384, 504);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        design::paintGlass(painter, design::roundedRect(QRectF(rect()), design::Radius::popover),
                           design::GlassMaterial::pane, design::ResolvedAppearance::of(this));
    }
};

// Holds one watched folder and three renamed screenshots, newest first. Views are locals of the
// tests, so they are gone before the state they point to.
class PopoverViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::isolateCaches();
        // Without a folder the view shows the invitation instead of the recent rows, so the
        // default state has one.
        state.folderList = {testsupport::watchedFolder(1, QStringLiteral("/home/u/Pictures/Screenshots"))};
        // The last argument is the age in seconds: 240 / 60 gives the "4 min" the rows are checked
        // for. The other two are just over two hours and just over a day old.
        first = testsupport::renamedShot(1, QStringLiteral("Screenshot 2026-03-05 at 14.25.01.png"),
                                         QStringLiteral("Stripe invoice March.png"), 240);
        second = testsupport::renamedShot(2, QStringLiteral("Screenshot_20260305_101500.png"),
                                          QStringLiteral("Release notes v2.1.png"), 7300);
        third = testsupport::renamedShot(3, QStringLiteral("IMG_4411.png"),
                                         QStringLiteral("Train departure board.png"), 90000);
        state.recentList = {first, second, third};
    }

    // Builds a view on the fixture's state with a fixed "now", so that ages such as "4 min" do not
    // depend on when the test runs. A query searches during construction; a hovered id gives that
    // row its action buttons without any pointer event. The closures capture the fixture, so the
    // view must not outlive it.
    std::unique_ptr<PopoverView> makeView(const QString &query = {}, std::optional<qint64> hovered = {})
    {
        auto view = std::make_unique<PopoverView>(
            &state, [this] { closures << QStringLiteral("openLibrary"); },
            [this] { closures << QStringLiteral("openSettings"); }, testsupport::referenceNow(), query,
            hovered);
        view->show();
        return view;
    }

    // Five renames under three banners: more than the popover's height.
    void crowd()
    {
        // The pause, the reminders and the error each bring a banner of their own; tests that want
        // fewer undo some of them after this call.
        state.paused = true;
        state.reminderCount = 12;
        state.error = QStringLiteral("Couldn't keep access to that folder: permission denied");
        store::Screenshot fourth = third, fifth = second;
        // The copies need ids of their own, because the view tells the hovered and the edited row
        // by id.
        fourth.id = 4;
        fifth.id = 5;
        state.recentList = {first, second, third, fourth, fifth};
    }

    // Replaces the whole query the way a user would, key by key. Typing an empty string sends no
    // key at all, so the selected text is deleted with Backspace instead: "invoice" followed by an
    // empty text leaves the field empty.
    static void typeQuery(PopoverView &view, const QString &text)
    {
        QLineEdit *edit = view.searchField()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
    }

    // Sends the event straight to the row instead of moving the pointer, so a test decides the
    // exact order in which rows see enter and leave.
    static void enter(QWidget *row)
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(row, &event);
    }
    static void leave(QWidget *row)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(row, &event);
    }

    // Finds a button by its accessible name, which icon buttons without text have too. Visibility
    // is asked relative to the given widget, so hidden buttons are skipped even when that widget
    // itself is not on screen. Null when nothing matches.
    static QAbstractButton *button(QWidget *in, const QString &label)
    {
        for (auto *candidate : in->findChildren<QAbstractButton *>())
            if (candidate->accessibleName() == label && candidate->isVisibleTo(in))
                return candidate;
        return nullptr;
    }

    testsupport::FakePopoverState state;
    store::Screenshot first, second, third;
    // The names of the shell's closures in the order they ran.
    QStringList closures;
};

TEST_F(PopoverViewTest, ShowsTheContentThatFitsTheStateAndTheQuery)
{
    state.folderList.clear();
    auto view = makeView();
    // Building the view asked the state exactly once, with a limit of 8.
    EXPECT_EQ(state.searchLimits, QList<int>{8});
    EXPECT_EQ(view->content(), Content::invitation);
    QAbstractButton *choose = button(view.get(), QStringLiteral("Choose Folder\u2026"));
    ASSERT_NE(choose, nullptr);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(state.calls, QStringList{QStringLiteral("addFolder")});

    // Written directly, this change announces nothing; the view picks it up together with the
    // folders set next.
    state.recentList.clear();
    state.setFolders({testsupport::watchedFolder(1, QStringLiteral("/home/u/Desktop"))});
    EXPECT_EQ(view->content(), Content::recentEmpty);
    // Widgets released with deleteLater live on until this runs, and findChild could return one
    // that belonged to the earlier content.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *empty = view->findChild<design::EmptyStateView *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("No screenshots yet"));
    EXPECT_EQ(empty->messageLabel()->text(),
              QStringLiteral("Press Print Screen to take your first screenshot."));

    state.setRecent({first, second});
    EXPECT_EQ(view->content(), Content::recent);
    ASSERT_EQ(view->recentRows().size(), 2);
    EXPECT_EQ(view->recentRows()[0]->shot(), first);
    EXPECT_EQ(view->recentRows()[0]->screenshotRow()->trailingText(), QStringLiteral("4 min"));
}

TEST_F(PopoverViewTest, SearchShowsResultsByDateAndOnlyATrimmedQueryCounts)
{
    state.addToLibrary(first, QStringLiteral("Invoice total 420 EUR"));
    state.addToLibrary(second, QStringLiteral("Release notes for the garden app"));
    auto view = makeView();

    typeQuery(*view, QStringLiteral(" \t "));
    EXPECT_EQ(view->content(), Content::recent) << "a query of blanks is no query";
    EXPECT_EQ(view->recentRows().size(), 3);

    typeQuery(*view, QStringLiteral("invoice"));
    // The results show as soon as the query counts, empty until the search ran.
    EXPECT_EQ(view->content(), Content::noResults);
    // The typed query is searched only after a pause, so the result has to be polled for.
    EVENTUALLY_EQ(view->content(), Content::results);
    ASSERT_EQ(view->resultRows().size(), 1);
    screens::ScreenshotRow *row = view->resultRows().first();
    EXPECT_EQ(row->shot().currentName, first.currentName);
    // No hover event was sent: the result is highlighted without one.
    EXPECT_TRUE(row->isHighlighted());
    EXPECT_EQ(row->trailingKind(), screens::ScreenshotRow::Trailing::Kind::date);

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(120, 20));
    // The log names screenshots by their stem, so "Stripe invoice March.png" appears without its
    // extension.
    EXPECT_EQ(state.calls, QStringList{QStringLiteral("openFromSearch Stripe invoice March")});

    typeQuery(*view, QString());
    // Going back to the recent rows needs no search, so this holds at once.
    EXPECT_EQ(view->content(), Content::recent);
}

TEST_F(PopoverViewTest, ReturnOpensTheFirstResultAndWithoutResultsCallsNothing)
{
    state.addToLibrary(first, QStringLiteral("Invoice total"));
    state.addToLibrary(second, QStringLiteral("Invoice draft"));
    auto view = makeView(QStringLiteral("zebra"));
    EXPECT_EQ(view->content(), Content::noResults);
    QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(state.calls.isEmpty());

    // An initial query searches at once, without waiting for the pause.
    auto second = makeView(QStringLiteral("invoice"));
    // From here on the name means this view and hides the fixture's screenshot of the same name.
    EXPECT_EQ(second->content(), Content::results);
    ASSERT_EQ(second->resultRows().size(), 2);
    QTest::keyClick(second->searchField()->lineEdit(), Qt::Key_Return);
    // The first view is still alive on the same state, so a single call also shows that it did not
    // react to this Return.
    EXPECT_EQ(state.calls.size(), 1);
    EXPECT_TRUE(state.calls.first().startsWith(QStringLiteral("openFromSearch ")));
    // Both screenshots match "invoice". The expected name is read from the first row shown, so the
    // test does not settle which of them comes first.
    EXPECT_EQ(state.calls.first(), QStringLiteral("openFromSearch ") +
                                       screens::nameStem(second->resultRows().first()->shot().currentName));
}

TEST_F(PopoverViewTest, ReturnRightAfterTypingOpensTheNewestQuerysFirstResult)
{
    state.addToLibrary(first, QStringLiteral("Invoice total"));
    state.addToLibrary(second, QStringLiteral("Release notes draft"));
    struct Case {
        const char *what;
        QString shownFirst; // a query whose results show before the typing; empty for none
        QString typed;
        // The one call expected in the log; empty when Return must call nothing.
        QString opened;
    };
    for (const Case &c :
         {Case{"nothing shown yet",
               {},
               QStringLiteral("release"),
               QStringLiteral("openFromSearch Release notes v2.1")},
          Case{"an older query's results shown", QStringLiteral("invoice"), QStringLiteral("release"),
               QStringLiteral("openFromSearch Release notes v2.1")},
          Case{"the newest query finds nothing", QStringLiteral("invoice"), QStringLiteral("zebra"),
               QString()}}) {
        SCOPED_TRACE(c.what);
        // The state is shared by all cases, so calls of the case before would count here too.
        state.calls.clear();
        auto view = makeView();
        if (!c.shownFirst.isEmpty()) {
            typeQuery(*view, c.shownFirst);
            // Waits until the older results are really on show, as they are what Return could open
            // by mistake. In the second case "invoice" shows the Stripe row while "release" is
            // typed; in the third that row must not open for "zebra".
            EVENTUALLY_EQ(view->content(), Content::results);
        }
        // No wait between the last letter and Return.
        typeQuery(*view, c.typed);
        // The pause has not passed yet, so Return has to search for the newest text itself before
        // it picks a row.
        QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(state.calls, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
}

TEST_F(PopoverViewTest, ALateLeaveOfThePreviousRowKeepsTheNewerRowHovered)
{
    auto view = makeView();
    ASSERT_EQ(view->recentRows().size(), 3);
    screens::PopoverRow *a = view->recentRows()[0];
    screens::PopoverRow *b = view->recentRows()[1];
    enter(a);
    EXPECT_EQ(view->hovered(), first.id);
    EXPECT_TRUE(a->screenshotRow()->isHighlighted());
    // The three action buttons take the place of the age while the row is hovered.
    EXPECT_EQ(a->screenshotRow()->actionButtons().size(), 3);

    // The new row's enter comes before the old row's leave. A leave may therefore clear the hover
    // only if its own row is still the hovered one; otherwise row b would lose its buttons here.
    enter(b);
    leave(a);
    EXPECT_EQ(view->hovered(), second.id);
    EXPECT_FALSE(a->screenshotRow()->isHighlighted());
    EXPECT_EQ(a->screenshotRow()->trailingText(), QStringLiteral("4 min"));
    EXPECT_TRUE(b->screenshotRow()->isHighlighted());
    EXPECT_EQ(b->screenshotRow()->actionButtons().size(), 3);

    // This time the leaving row is the hovered one, so the hover does end.
    leave(b);
    EXPECT_EQ(view->hovered(), std::nullopt);
    EXPECT_FALSE(b->screenshotRow()->isHighlighted());
}

TEST_F(PopoverViewTest, ThePointerLeavingThroughAnActionButtonFindsItStillThere)
{
    auto view = makeView({}, first.id);
    screens::PopoverRow *row = view->recentRows()[0];
    const QList<screens::IconButton *> actions = row->screenshotRow()->actionButtons();
    ASSERT_EQ(actions.size(), 3);
    // A QPointer turns null once its object is destroyed, which lets the test see whether a button
    // is still alive without touching freed memory.
    QList<QPointer<screens::IconButton>> buttons(actions.begin(), actions.end());
    // Qt tells every widget the pointer left, from the button out to the row,
    // then walks that same list again: the row's leave must not free them.
    for (QWidget *left : {static_cast<QWidget *>(actions[1]), actions[1]->parentWidget(),
                          static_cast<QWidget *>(row->screenshotRow()), static_cast<QWidget *>(row)})
        leave(left);
    EXPECT_EQ(view->hovered(), std::nullopt);
    EXPECT_EQ(row->screenshotRow()->trailingText(), QStringLiteral("4 min"));
    for (const QPointer<screens::IconButton> &button : buttons) {
        // Already hidden, but not yet freed: the row has put its age back while the buttons wait
        // for deletion.
        ASSERT_FALSE(button.isNull());
        EXPECT_FALSE(button->isVisibleTo(row));
    }
    // Runs the postponed deletions, which no event loop has done so far. The buttons must then be
    // gone, or each hover would leave three more behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<screens::IconButton> &button : buttons)
        EXPECT_TRUE(button.isNull());
}

TEST_F(PopoverViewTest, RowActionsAndDoubleClickReachTheirOperations)
{
    auto view = makeView({}, second.id);
    screens::PopoverRow *row = view->recentRows()[1];
    ASSERT_EQ(row->screenshotRow()->actionButtons().size(), 3);
    // Buttons 0 and 2 are undo and reveal; button 1 opens the rename field and has its own test.
    QTest::mouseClick(row->screenshotRow()->actionButtons()[0], Qt::LeftButton);
    QTest::mouseClick(row->screenshotRow()->actionButtons()[2], Qt::LeftButton);
    // This row is not hovered. A double click includes single presses too, and the exact log below
    // shows that they add no call of their own.
    QTest::mouseDClick(view->recentRows()[2]->screenshotRow(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(state.calls, (QStringList{QStringLiteral("undo Release notes v2.1"),
                                        QStringLiteral("reveal Release notes v2.1"),
                                        QStringLiteral("open Train departure board")}));
}

TEST_F(PopoverViewTest, InlineRenameSubmitsWithReturnAndCancelsWithEscape)
{
    // Two dots in the name show that only the last extension comes off: "a.b.png" is edited as
    // "a.b".
    store::Screenshot dotted =
        testsupport::renamedShot(4, QStringLiteral("x.png"), QStringLiteral("a.b.png"));
    state.recentList = {dotted, first};
    auto view = makeView({}, dotted.id);
    // Opens the rename of the row at the index. The row is looked up on each call because earlier
    // edits may have rebuilt it, and it is entered first because the rename button exists only
    // while it is hovered. Returns null if no field opened.
    const auto edit = [&](int index) {
        screens::PopoverRow *row = view->recentRows()[index];
        enter(row);
        QTest::mouseClick(row->screenshotRow()->actionButtons()[1], Qt::LeftButton);
        return row->renameField();
    };

    screens::InlineRenameField *field = edit(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("a.b"));
    EXPECT_EQ(view->editing(), dotted.id);
    QTest::keyClick(field, Qt::Key_Return);
    // Return submits even an unchanged name; the view does not compare it with the old one.
    EXPECT_EQ(state.calls, QStringList{QStringLiteral("rename a.b to [a.b]")});
    EXPECT_EQ(view->editing(), std::nullopt);
    EXPECT_NE(view->recentRows()[0]->screenshotRow(), nullptr);

    field = edit(0);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  <b>Typed</b> name "));
    QTest::keyClick(field, Qt::Key_Return);
    // The text is handed on exactly as typed, with its blanks and tags. The brackets in the log
    // make the outer blanks visible.
    EXPECT_EQ(state.calls.last(), QStringLiteral("rename a.b to [  <b>Typed</b> name ]"));

    field = edit(0);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    // An empty name is submitted as well; the view does not treat it as a cancel.
    EXPECT_EQ(state.calls.last(), QStringLiteral("rename a.b to []"));

    // Emptied so that the check after Escape can show that cancelling calls nothing.
    state.calls.clear();
    field = edit(0);
    QTest::keyClicks(field, QStringLiteral("abandoned"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(state.calls.isEmpty());
    EXPECT_EQ(view->editing(), std::nullopt);
    // The field starts with its stem selected, so typing replaced it.
    EXPECT_EQ(view->draft(), QStringLiteral("abandoned"));

    // The row being renamed opens nothing on a double click, not even on its picture.
    field = edit(0);
    QTest::mouseDClick(field->parentWidget()->findChild<design::ThumbnailView *>(), Qt::LeftButton);
    QTest::mouseDClick(field->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(state.calls.isEmpty());
    // Ends this edit, so the next step starts with no row being edited.
    QTest::keyClick(view->recentRows()[0]->renameField(), Qt::Key_Escape);

    // Editing another row moves the one edited row and takes that row's stem.
    edit(0);
    field = edit(1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Stripe invoice March"));
    // The first row's field closed without Return or Escape, and the empty log below shows its
    // text was dropped, not submitted.
    EXPECT_EQ(view->recentRows()[0]->renameField(), nullptr);
    EXPECT_TRUE(state.calls.isEmpty());
}

TEST_F(PopoverViewTest, TheEditedRowTakesBackTheKeyboardOnlyWhenItHadIt)
{
    auto view = makeView({}, first.id);
    view->activateWindow();
    // A widget has focus only in the active window, so the focus checks below would fail before
    // activation is done.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 10000));
    QTest::mouseClick(view->recentRows()[0]->screenshotRow()->actionButtons()[1], Qt::LeftButton);
    ASSERT_NE(view->recentRows()[0]->renameField(), nullptr);
    EXPECT_TRUE(view->recentRows()[0]->renameField()->hasFocus());

    // A rename arriving while the field is typed in keeps the typing there.
    state.setRecent({first, second});
    // The new list rebuilds the rows, so the field is fetched again; the edit and its focus have
    // to carry over to the new one.
    ASSERT_NE(view->recentRows()[0]->renameField(), nullptr);
    EXPECT_TRUE(view->recentRows()[0]->renameField()->hasFocus());

    // Searching and clearing the search leaves the keyboard in the search field,
    // with the row still open for its rename.
    QLineEdit *search = view->searchField()->lineEdit();
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_TRUE(search->hasFocus());
    QTest::keyClicks(search, QStringLiteral("x"));
    // The rename field leaves together with the recent rows, and this time it did not have the
    // keyboard.
    EXPECT_EQ(view->content(), Content::noResults);
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(view->content(), Content::recent);
    ASSERT_NE(view->recentRows()[0]->renameField(), nullptr);
    EXPECT_TRUE(search->hasFocus());
    // Typed into whichever widget has the focus, not into the search field by name, so the letter
    // shows where the keyboard really is.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y"));
    EXPECT_EQ(search->text(), QStringLiteral("y"));
    // The draft is still the untouched stem: the letter did not reach the rename field.
    EXPECT_EQ(view->draft(), QStringLiteral("Stripe invoice March"));
}

TEST_F(PopoverViewTest, FooterSwitchPausesAndTheButtonsRunTheShellsClosures)
{
    auto view = makeView();
    EXPECT_TRUE(view->renamingSwitch()->isChecked());
    EXPECT_EQ(view->renamingLabel(), QStringLiteral("Renaming"));
    EXPECT_EQ(view->renamingSwitch()->accessibleName(), QStringLiteral("Automatic renaming"));
    QTest::mouseClick(view->renamingSwitch(), Qt::LeftButton);
    EXPECT_EQ(state.calls, QStringList{QStringLiteral("pause")});
    EXPECT_EQ(view->renamingLabel(), QStringLiteral("Paused"));
    EXPECT_FALSE(view->renamingSwitch()->isChecked());
    // The paused banner's Resume flips the switch back.
    ASSERT_EQ(view->banners()->banners().size(), 1);
    // Looked up inside the banner, so only the banner's own button can match.
    QTest::mouseClick(button(view->banners()->banners().first(), QStringLiteral("Resume")), Qt::LeftButton);
    EXPECT_TRUE(view->renamingSwitch()->isChecked());
    EXPECT_EQ(view->renamingLabel(), QStringLiteral("Renaming"));

    QTest::mouseClick(button(view.get(), QStringLiteral("Open Library")), Qt::LeftButton);
    QTest::mouseClick(button(view.get(), QStringLiteral("Settings")), Qt::LeftButton);
    EXPECT_EQ(closures, (QStringList{QStringLiteral("openLibrary"), QStringLiteral("openSettings")}));
}

TEST_F(PopoverViewTest, UnderManyBannersTheRecentRowsScrollInsteadOfSqueezing)
{
    crowd();
    auto view = makeView();
    // Lets the pending layout run, so that the rows have their final places before they are
    // measured.
    QApplication::processEvents();
    ASSERT_EQ(view->recentRows().size(), 5);
    // One above the top edge, so a first row at 0 passes the strict comparison.
    int previousBottom = -1;
    for (screens::PopoverRow *row : view->recentRows()) {
        EXPECT_GE(row->height(), row->minimumSizeHint().height());
        EXPECT_GE(row->height(), 56);
        EXPECT_GT(row->y(), previousBottom);
        // The last pixel line inside the row: one at 0 that is 56 high ends at 55, so the next may
        // start at 56. Squeezed rows that overlap would fail.
        previousBottom = row->y() + row->height() - 1;
    }
    // The crowd must not stretch the popover either: it keeps its 360 by 480.
    EXPECT_EQ(view->geometry().size(), QSize(360, 480));
}

// On a short screen the popover is shorter: its search field and footer stay
// whole and the rows scroll, each shown whole.
TEST_F(PopoverViewTest, OnAShortScreenTheFooterStaysWholeAndTheRowsScroll)
{
    crowd();
    // Only the paused banner is left, so the small height still has room for rows.
    state.reminderCount = 0;
    state.error.reset();
    auto view = makeView();
    // 345 is well below the usual height of 480.
    view->resize(360, 345);
    QApplication::processEvents();
    EXPECT_EQ(view->height(), 345);
    for (const QString &label : {QStringLiteral("Open Library"), QStringLiteral("Settings")}) {
        QAbstractButton *b = button(view.get(), label);
        ASSERT_NE(b, nullptr) << label.toStdString();
        EXPECT_TRUE(view->rect().contains(QRect(b->mapTo(view.get(), QPoint()), b->size()))) << label.toStdString();
    }
    const QWidget *search = view->searchField();
    EXPECT_TRUE(view->rect().contains(QRect(search->mapTo(view.get(), QPoint()), search->size())));
    const auto *list = view->findChild<QScrollArea *>();
    ASSERT_NE(list, nullptr);
    int whole = 0;
    for (screens::PopoverRow *row : view->recentRows()) {
        // The row's place in the list's visible area; it lies partly or fully outside when the row
        // is scrolled away.
        const QRect place(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
        const QRect visible = place.intersected(list->viewport()->rect());
        EXPECT_TRUE(visible.isEmpty() || visible == place);
        whole += visible == place ? 1 : 0;
    }
    EXPECT_GE(whole, 1);
    // Some rows fit but not all five, and the scroll bar's range below shows the others can be
    // reached.
    EXPECT_LT(whole, 5);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
}

TEST_F(PopoverViewTest, RowsThatDoNotAllFitShowWholeNeverASliver)
{
    // Five renames under none to three banners: each row the list shows is
    // shown whole, and a row that does not fit shows not a pixel.
    const struct {
        bool paused;
        int reminders;
        // No banner, then one, two and three.
        bool error;
    } loads[] = {{false, 0, false}, {true, 0, false}, {true, 12, false}, {true, 12, true}};
    for (const auto &load : loads) {
        // Sets everything up afresh on each pass. The error dropped in the first three passes has
        // to be back for the last one.
        crowd();
        state.paused = load.paused;
        state.reminderCount = load.reminders;
        if (!load.error)
            state.error.reset();
        auto view = makeView();
        QApplication::processEvents();
        const auto *list = view->findChild<QScrollArea *>();
        ASSERT_NE(list, nullptr);
        const QRect shown = list->viewport()->rect();
        int whole = 0;
        for (screens::PopoverRow *row : view->recentRows()) {
            const QRect place(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
            const QRect visible = place.intersected(shown);
            EXPECT_TRUE(visible.isEmpty() || visible == place)
                << "banners " << int(load.paused) + int(load.reminders > 0) + int(load.error) << ": row at "
                << place.top() << ".." << place.bottom() << " in a view of " << shown.height();
            whole += visible == place ? 1 : 0;
        }
        // Without this, a list that shows no row at all would pass the check above.
        EXPECT_GE(whole, 1);
    }
}

TEST_F(PopoverViewTest, PicturesOfEachContent)
{
    const auto shoot = [](PopoverView *view, const QString &name) {
        // Takes ownership of the view and deletes it at the end of each shot.
        PopoverHost host(view);
        host.show();
        // Thumbnails load in the background; without the wait a picture could be taken before they
        // are there.
        for (auto *thumbnail : view->findChildren<design::ThumbnailView *>())
            EVENTUALLY_TRUE(thumbnail->hasImage());
        testsupport::writeLightAndDark(host, {384, 504}, name);
        testsupport::writeLightAndDark(host, {384, 504}, name, {.reduceTransparency = true});
    };
    QTemporaryDir files;
    // Pointers to the fixture's own records, so the paths set here stay. Each gets its own colour,
    // which tells the rows apart in the pictures.
    for (store::Screenshot *shot : {&first, &second, &third}) {
        QImage image(800, 500, QImage::Format_RGB32);
        image.fill(shot == &first    ? QColor(0x3A, 0x6E, 0xD8)
                   : shot == &second ? QColor(0x2E, 0xA8, 0x4F)
                                     : QColor(0xD8, 0x52, 0x3A));
        shot->path = files.filePath(shot->currentName);
        ASSERT_TRUE(image.save(shot->path, "PNG"));
    }
    // The list built in SetUp holds copies without these paths, so it is filled again. The library
    // entry, too, is added only after the path is set.
    state.recentList = {first, second, third};
    state.addToLibrary(first, QStringLiteral("invoice"));

    shoot(new PopoverView(&state, {}, {}, testsupport::referenceNow(), {}, second.id),
          QStringLiteral("popover-recent"));
    shoot(new PopoverView(&state, {}, {}, testsupport::referenceNow(), QStringLiteral("invoice")),
          QStringLiteral("popover-results"));
    shoot(new PopoverView(&state, {}, {}, testsupport::referenceNow(), QStringLiteral("zebra")),
          QStringLiteral("popover-no-results"));
    // Copies the records now that they have paths, so the fourth and fifth rows have pictures to
    // load too.
    crowd();
    shoot(new PopoverView(&state, {}, {}, testsupport::referenceNow()), QStringLiteral("popover-crowded"));
    // Leaves the paused and the reminder banner standing over an empty list.
    state.error.reset();
    state.recentList.clear();
    shoot(new PopoverView(&state, {}, {}, testsupport::referenceNow()),
          QStringLiteral("popover-empty-banners"));
    state.paused = false;
    state.reminderCount = 0;
    // With no folder and no banners left, only the invitation is pictured.
    state.folderList.clear();
    shoot(new PopoverView(&state, {}, {}, testsupport::referenceNow()), QStringLiteral("popover-invitation"));
}

} // namespace
