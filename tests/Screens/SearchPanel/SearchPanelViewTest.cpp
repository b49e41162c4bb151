/*
 * Sends key presses and clicks to the search panel's view, over a SearchModel and a store of known
 * screenshots, and checks the selection, the rows, the card's size and the calls that come out.
 * The fixture's type() sends the keys, runs the pending search at once and lets events through, so
 * that the rows are there when a test looks. Screenshot calls and the close callback land in one
 * list, which puts their order under test too. The last test goes through the whole application
 * state instead, with a capture that has really been named.
 */
#include "Screens/SearchPanel/SearchPanelView.h"
#include "AppCore/AppStateTestSupport.h"
#include "AppCore/LibraryFiles.h"
#include "AppCore/LibraryModel.h"
#include "AppCore/SearchModel.h"
#include "Screens/SearchPanel/ResultSubtitle.h"
#include "Screens/SearchPanel/SearchPanelActions.h"
#include "Screens/SearchPanel/SearchPanelAppState.h"
#include "Screens/SearchPanel/SearchResultRow.h"
#include "Screens/Shared/RecordingScreenshotActions.h"
#include "Screens/Shared/SearchSettingsShots.h"
#include "Support/Eventually.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using appcore::SearchModel;
using appcoretest::Shot;
using appcoretest::utc;
using screens::SearchPanelView;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rows ask the shared thumbnail cache for their pictures: keep what it writes
// out of the user's cache folder.
class PrivateCacheFolder : public ::testing::Environment {
public:
    // Googletest runs this before the first test, so the variable is set before a row can ask for
    // a picture.
    void SetUp() override { qputenv("XDG_CACHE_HOME", m_dir.path().toUtf8()); }

private:
    QTemporaryDir m_dir;
};
// The initializer does the registering, before main() starts the tests. Googletest owns the object
// from then on, so it must not be deleted here.
const auto *const privateCacheFolder = ::testing::AddGlobalTestEnvironment(new PrivateCacheFolder);

// Records what the panel asks for, naming each screenshot by its original
// name; recognized text comes from the library.
class RecordingSearchActions : public screens::SearchPanelActions {
public:
    // Shares ownership of the store, which therefore lives at least as long as this object.
    explicit RecordingSearchActions(std::shared_ptr<store::Store> store) : m_store(std::move(store)) {}

    screens::ScreenshotActions &screenshotActions() override { return m_screenshots; }
    QString recognizedText(const store::Screenshot &s) const override
    {
        // Counted before the id is looked at, so a call for a screenshot without an id counts as
        // well.
        ++textReads;
        return s.id ? m_store->recognizedTextFor(*s.id).value_or(QString()) : QString();
    }

    // Must stay declared above m_screenshots, whose initializer is handed this list; members are
    // built in the order they are declared.
    QStringList calls;
    // Mutable because recognizedText() is const and still has to count.
    mutable int textReads = 0;

private:
    testsupport::RecordingScreenshotActions m_screenshots{
        calls, [](const store::Screenshot &s) { return s.originalName; }};
    std::shared_ptr<store::Store> m_store;
};

// Offers a view over nine stored screenshots, eight of which match "receipt", while the model is
// made for six results. A search for that word therefore lists receipt-7 down to receipt-2, and
// row i holds receipt-(7 - i).
class SearchPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Eight receipts, newest first in the results: receipt-7 … receipt-0.
        for (int i = 0; i < 8; ++i)
            library.add(Shot(u"receipt-%1"_s.arg(i), utc(2026, 11, 1 + i))
                            .withText(u"Total due\nReceipt number %1\nthank you"_s.arg(i)));
        library.add(Shot(u"plain"_s, utc(2026, 10, 2)));
        search = std::make_unique<SearchModel>(library.store, 6);
        view = std::make_unique<SearchPanelView>(
            actions, *search, [this] { actions.calls.append(u"close"_s); }, utc(2026, 12, 1));
        view->show();
    }

    // Keys go in at the cursor, after what the field already holds: " 2" typed after "receipt
    // thank" searches for "receipt thank 2". Clear the field or select its text first to start a
    // new query.
    void type(const QString &text)
    {
        QTest::keyClicks(view->queryField(), text);
        search->flushPendingSearch();
        QApplication::processEvents();
    }

    // The order of these members matters. Actions takes the library's store, and the view uses
    // both actions and search; destruction runs backwards, so the view goes before the things it
    // refers to.
    appcoretest::LibraryFiles library;
    RecordingSearchActions actions{library.store};
    std::unique_ptr<SearchModel> search;
    std::unique_ptr<SearchPanelView> view;
};

TEST_F(SearchPanelTest, keysMoveTheClampedSelectionOpenRevealAndClose)
{
    struct Case {
        const char *name;
        QString query;
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        qint64 index;
        QStringList calls;
    };
    using Press = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    const Press down{Qt::Key_Down, {}};
    const Press up{Qt::Key_Up, {}};
    const Press ret{Qt::Key_Return, {}};
    const Press esc{Qt::Key_Escape, {}};
    const Press ctrlRet{Qt::Key_Return, Qt::ControlModifier};
    // Key_Enter is the keypad's key, so this press covers the second Enter key along with the
    // extra modifier.
    const Press ctrlShiftRet{Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier};
    using Keys = QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    // With six rows the ten presses of the first case take the index through 1, 2, 3, 4 and 5,
    // where it stays. The zebra case expects index 0 even though there is no row to select.
    const QList<Case> cases{
        {"down ten times stops on the sixth row", u"receipt"_s, Keys(10, down), 5, {}},
        {"up on the first row stays", u"receipt"_s, {up, up}, 0, {}},
        {"down twice then up", u"receipt"_s, {down, down, up}, 1, {}},
        {"return opens the best match and closes",
         u"receipt"_s,
         {ret},
         0,
         {u"openFromSearch receipt-7.png"_s, u"close"_s}},
        {"return opens the moved selection",
         u"receipt"_s,
         {down, down, ret},
         2,
         {u"openFromSearch receipt-5.png"_s, u"close"_s}},
        {"ctrl+return shows in folder",
         u"receipt"_s,
         {down, ctrlRet},
         1,
         {u"reveal receipt-6.png"_s, u"close"_s}},
        {"ctrl+shift+enter shows in folder too",
         u"receipt"_s,
         {ctrlShiftRet},
         0,
         {u"reveal receipt-7.png"_s, u"close"_s}},
        {"escape closes", u"receipt"_s, {esc}, 0, {u"close"_s}},
        {"no matches: arrows and return do nothing", u"zebra"_s, {down, ret, ctrlRet}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one view and model. Without emptying the calls, the model and the field,
        // a case would add its query to the previous one and see old calls.
        actions.calls.clear();
        search->clear();
        view->queryField()->clear();
        type(c.query);
        for (const auto &[key, modifiers] : c.keys)
            QTest::keyClick(view->queryField(), key, modifiers);
        EXPECT_EQ(search->selectedIndex(), c.index);
        EXPECT_EQ(actions.calls, c.calls);
        // The highlight follows the model's selection, and so does what a screen reader hears.
        for (qsizetype i = 0; i < view->rows().size(); ++i) {
            // Checks each row, not just the selected one, so a highlight left behind on the old
            // row fails too.
            EXPECT_EQ(view->rows().at(i)->isSelected(), i == c.index);
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(view->rows().at(i));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(bool(row->state().selected), i == c.index);
        }
    }
}

// Return pressed before the search delay is over must first run the waiting search. With "receipt"
// shown and " 3" typed after it, opening the row on screen would give receipt-7; the expected call
// is for receipt-3. When the newest query finds nothing, nothing opens and the panel doesn't
// close.
TEST_F(SearchPanelTest, returnRightAfterTypingActsOnTheNewestQuerysResults)
{
    struct Case {
        const char *name;
        QString shownFirst; // searched and shown before the typing; empty for none
        QString typed;      // typed with no pause before the key
        Qt::KeyboardModifiers modifiers;
        QStringList calls;
    };
    const QList<Case> cases{
        {"return with nothing shown yet",
         {},
         u"receipt 3"_s,
         {},
         {u"openFromSearch receipt-3.png"_s, u"close"_s}},
        {"return over an older query's results",
         u"receipt"_s,
         u" 3"_s,
         {},
         {u"openFromSearch receipt-3.png"_s, u"close"_s}},
        {"ctrl+return over an older query's results",
         u"receipt"_s,
         u" 4"_s,
         Qt::ControlModifier,
         {u"reveal receipt-4.png"_s, u"close"_s}},
        {"the newest query finds nothing", u"receipt"_s, u" zebra"_s, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        actions.calls.clear();
        search->clear();
        view->queryField()->clear();
        if (!c.shownFirst.isEmpty()) {
            type(c.shownFirst);
            // Makes sure there are older results on screen that could be opened by mistake.
            ASSERT_FALSE(search->results().isEmpty());
        }
        // Not type(), which would run the search before Return is pressed.
        QTest::keyClicks(view->queryField(), c.typed);
        // With no search waiting, the case would pass without testing anything.
        ASSERT_TRUE(search->hasPendingSearch());
        QTest::keyClick(view->queryField(), Qt::Key_Return, c.modifiers);
        EXPECT_EQ(actions.calls, c.calls);
    }
}

TEST_F(SearchPanelTest, aClickAnywhereOnARowSelectsOpensAndCloses)
{
    type(u"receipt"_s);
    ASSERT_EQ(view->rows().size(), 6);
    screens::SearchResultRow *third = view->rows().at(2);
    EXPECT_TRUE(view->isAnimating()) << "a new list moves the card's height";
    // Waits until the card has its final height, so that the click doesn't meet a layout still in
    // motion.
    EVENTUALLY_TRUE(!view->isAnimating());
    // Left of the text, in the padding: the whole row takes the click.
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(3, third->height() / 2));
    EXPECT_EQ(search->selectedIndex(), 2);
    EXPECT_EQ(actions.calls, (QStringList{u"openFromSearch receipt-5.png"_s, u"close"_s}));
}

TEST_F(SearchPanelTest, theCardIsTheBarAloneUntilTheQueryHoldsAWord)
{
    EXPECT_EQ(view->cardRect().size(), QSize(640, 56));
    // Blanks alone are no query: the search stays inactive, and neither the no-matches text nor
    // the key hints appear.
    type(u" \t "_s);
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(view->cardRect().size(), QSize(640, 56));
    EXPECT_FALSE(view->showsNoMatches());
    EXPECT_FALSE(view->showsKeyHints());

    type(u"zebra"_s);
    EXPECT_TRUE(view->showsNoMatches());
    EXPECT_FALSE(view->showsKeyHints());
    EXPECT_GT(view->cardRect().height(), 56);

    // Cleared: everything under the bar goes at once.
    view->queryField()->clear();
    QTest::keyClick(view->queryField(), Qt::Key_Backspace);
    // No flush and no wait for an animation follow, so an empty query has to take effect at once
    // instead of after the search delay.
    search->setQuery(QString());
    QApplication::processEvents();
    EXPECT_EQ(view->cardRect().size(), QSize(640, 56));
    EXPECT_FALSE(view->showsNoMatches());
}

TEST_F(SearchPanelTest, resultsShowNameMatchingLineAndHintsAndReadTextOncePerList)
{
    type(u"receipt thank"_s);
    ASSERT_EQ(view->rows().size(), 6);
    // One read for each of the six rows; the count must stay there through repaints and selection
    // moves.
    EXPECT_EQ(actions.textReads, 6);
    const screens::SearchResultRow *first = view->rows().constFirst();
    EXPECT_EQ(first->nameText(), u"receipt-7"_s);
    EXPECT_EQ(first->subtitle(), u"Receipt number 7"_s) << "only the first word of the query counts";
    EXPECT_TRUE(view->showsKeyHints());
    EXPECT_EQ(view->keyHintLabels(),
              (QStringList{u"Open"_s, u"Show in Folder"_s, u"Copy image"_s, u"Drag into any app"_s}));

    // Painting and moving the selection read nothing more.
    view->grab();
    // Moving the selection changes how two rows look, so the next grab paints them anew.
    QTest::keyClick(view->queryField(), Qt::Key_Down);
    view->grab();
    EXPECT_EQ(actions.textReads, 6);
    // A new list arrives: the card moves to its new height.
    type(u" 2"_s);
    EXPECT_LT(view->rows().size(), 6);
}

// The rows stay until the next search has run, and a search that finds the
// same list leaves them: their lines must still follow the query's first word.
TEST_F(SearchPanelTest, rowLinesFollowTheFirstWordOfTheQueryAsTyped)
{
    type(u"receipt thank"_s);
    ASSERT_EQ(view->rows().size(), 6);
    const QList<store::Screenshot> found = search->results();
    ASSERT_EQ(view->rows().constFirst()->subtitle(), u"Receipt number 7"_s);

    // With everything selected, the typed text replaces the old query instead of following it.
    view->queryField()->selectAll();
    type(u"thank receipt"_s);
    // An unchanged list is the condition under test: with other results the rows would be new and
    // would have fresh lines anyway.
    ASSERT_EQ(search->results(), found) << "both words match the same screenshots";
    for (const screens::SearchResultRow *row : view->rows())
        EXPECT_EQ(row->subtitle(), u"thank you"_s);
    EXPECT_TRUE(view->rows().constFirst()->accessibleName().contains(u"thank you"_s));
    EXPECT_EQ(actions.textReads, 6) << "a new line is found without reading the store again";
}

// Composited, the panel is a clear window taller than the card, for the card
// to grow into. A click on its clear part must reach the window underneath.
TEST_F(SearchPanelTest, aClearHostTakesClicksOnlyOnTheCardAndItsShadow)
{
    QWidget host;
    host.setAttribute(Qt::WA_TranslucentBackground);
    // The card is 640 wide, which leaves 40 of the host's width for the shadow and the clear
    // strips beside it.
    host.setFixedSize(680, 600);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    // A second view over the fixture's model, with a close callback that does nothing, since only
    // the window's shape matters here.
    auto panelView = std::make_unique<SearchPanelView>(
        actions, *search, [] {}, utc(2026, 12, 1), &host);
    layout->addWidget(panelView.get());
    host.show();
    QApplication::processEvents();

    // cardRect() is in the view's coordinates and the mask in the host's. It is worked out on each
    // call because the card grows and the view moves during the test.
    const auto cardInHost = [&] {
        return panelView->cardRect().translated(panelView->mapTo(&host, QPoint()));
    };
    const auto expectShape = [&](const char *when) {
        SCOPED_TRACE(when);
        const QRect card = cardInHost();
        const QRegion shape = host.mask();
        // An empty region from mask() means that no mask is set, and then the whole window would
        // take clicks.
        ASSERT_FALSE(shape.isEmpty());
        EXPECT_TRUE(shape.contains(card)) << "the card takes its clicks";
        // The shadow hangs 12 below the card and spreads 16 around it.
        EXPECT_TRUE(shape.contains(card.bottomLeft() + QPoint(-10, 20)));
        // The shadow ends 12 + 16 = 28 below the card, so 20 down is inside and 40 is outside.
        // Sideways it ends at 16, so 10 is inside and 19 is outside.
        EXPECT_FALSE(shape.contains(card.bottomLeft() + QPoint(0, 40))) << "under the shadow is clear";
        EXPECT_FALSE(shape.contains(QPoint(card.left() - 19, card.center().y())));
    };
    expectShape("the bar alone");
    // The host is 600 high, so this shows that the mask ends near the bar and leaves the rest
    // clear.
    EXPECT_LT(host.mask().boundingRect().bottom(), 120);
    // Laid out anew in the panel after it was shown.
    layout->setContentsMargins(0, 40, 0, 0);
    // Applies the new margin now instead of on a later event. No events are run before the check,
    // so the mask must follow the move directly.
    layout->activate();
    ASSERT_EQ(panelView->y(), 40);
    expectShape("moved down");

    // type() would write into the fixture's own view, so the keys and the flush are spelled out
    // for this one.
    QTest::keyClicks(panelView->queryField(), u"receipt"_s);
    search->flushPendingSearch();
    EVENTUALLY_TRUE(!panelView->isAnimating());
    expectShape("six results");
    EXPECT_GT(host.mask().boundingRect().bottom(), 300);

    panelView->queryField()->clear();
    search->setQuery(QString());
    QApplication::processEvents();
    expectShape("cleared again");
    // Deleting the view first takes it off the host's list of children; the host would otherwise
    // delete it as well.
    panelView.reset();
}

TEST(SearchPanelSubtitle, firstLineHoldingTheFirstWordElseFirstLineElseOriginalName)
{
    struct Case {
        const char *name;
        QString text, query, expected;
    };
    // The text starts with an empty line, yet the fallback is "Amount due": empty lines don't
    // count as the first line. Only spaces end the query's first word, so "invoice" with a tab and
    // "copy" is looked for as one piece and no line holds it.
    const QString text = u"\nAmount due\nINVOICE #42 paid\ninvoice copy\n"_s;
    const QList<Case> cases{
        {"any letter case, as stored", text, u"invoice"_s, u"INVOICE #42 paid"_s},
        {"later words play no part", text, u"invoice copy"_s, u"INVOICE #42 paid"_s},
        {"leading spaces are skipped", text, u"   copy"_s, u"invoice copy"_s},
        {"a tab is part of the word", text, u"invoice\tcopy"_s, u"Amount due"_s},
        {"no line holds it: the first line", text, u"zebra"_s, u"Amount due"_s},
        {"no text: the first name with its extension", QString(), u"invoice"_s, u"Shot 1.png"_s},
        {"only line feeds count as text lines", u"\n\n"_s, u"x"_s, u"Shot 1.png"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screens::resultSubtitle(c.text, c.query, u"Shot 1.png"_s), c.expected);
    }
}

TEST(SearchPanelRow, dragsTheFileOrNothingWhenItIsGone)
{
    QTemporaryDir dir;
    store::Screenshot shot;
    shot.path = dir.filePath(u"a.png"_s);
    // The caller owns what dragData() returns. For a missing file it is still an object, only
    // without a URL.
    std::unique_ptr<QMimeData> gone(screens::SearchResultRow::dragData(shot));
    EXPECT_FALSE(gone->hasUrls());
    QFile file(shot.path);
    // An empty file is enough, as only its existence matters for the drag.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::unique_ptr<QMimeData> present(screens::SearchResultRow::dragData(shot));
    EXPECT_EQ(present->urls(), QList<QUrl>{QUrl::fromLocalFile(shot.path)});
}

TEST_F(SearchPanelTest, picturesOfTheEmptyPanelResultsAndNoMatches)
{
    searchsettingstest::shootLightAndDark(*view, u"search-panel-empty"_s);
    type(u"receipt"_s);
    QTest::keyClick(view->queryField(), Qt::Key_Down);
    // A picture taken earlier would show the card partway to its new height.
    EVENTUALLY_TRUE(!view->isAnimating());
    searchsettingstest::shootLightAndDark(*view, u"search-panel-results"_s);
    search->clear();
    view->queryField()->clear();
    type(u"zebra"_s);
    EVENTUALLY_TRUE(!view->isAnimating());
    view->adjustSize(); // a window shrinks to its content only when told
    searchsettingstest::shootLightAndDark(*view, u"search-panel-no-results"_s);
}

// The panel over the application state, a real library and a screenshot the
// pipeline renamed after reading its text.
class SearchPanelStateTest : public testsupport::AppStateFixture {};

TEST_F(SearchPanelStateTest, aWordOnARenamedScreenshotListsItAndReturnOpensIt)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    testsupport::dropRenderedScreenshot(folder(), watched(), 3); // "Kitchen Renovation Plan"
    // Waits for the naming to end as well as for the entry to appear, because the path copied next
    // is compared with the opened file and must be the final one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, 30000));
    const store::Screenshot renamed = state->recent().constFirst();

    // Declared before the panel that uses it, so the panel is destroyed first.
    std::unique_ptr<SearchModel> search(state->makeSearchModel(6));
    QStringList closes;
    // As the shell makes it for each opening.
    std::unique_ptr<QWidget> panel(screens::makeSearchPanelView(
        *state, *search, [&] { closes.append(u"close"_s); }, nullptr));
    auto &view = *qobject_cast<SearchPanelView *>(panel.get());
    view.show();
    QTest::keyClicks(view.queryField(), u"weekly"_s);
    // Nothing flushes the search here; the rows must come through the model's own delay, for which
    // up to five seconds are allowed.
    EVENTUALLY_EQ(view.rows().size(), 1, 5000);
    // The line shown holds the typed word, so the recognized text reached the row. Lowering the
    // case keeps the check from depending on how the capitals were read.
    EXPECT_EQ(view.rows().constFirst()->subtitle().toLower(), u"item 3 of the weekly list"_s);

    QTest::keyClick(view.queryField(), Qt::Key_Return);
    // One press of Return must close the panel once, open the renamed file and count one search
    // hit in the settings.
    EXPECT_EQ(closes, QStringList{u"close"_s});
    EXPECT_EQ(desktop->calls, QStringList{u"open "_s + renamed.path});
    EXPECT_EQ(settings->searchHits(), 1);
}

} // namespace
