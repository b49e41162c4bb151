#include "Plimvale/SearchPanelController.h"

#include "AppCore/AppState.h"
#include "AppCore/AppStateTestSupport.h"
#include "AppCore/SearchModel.h"
#include "Plimvale/FloatingPanel.h"
#include "Screens/SearchPanel/SearchPanelAppState.h"
#include "Screens/SearchPanel/SearchPanelView.h"
#include "Screens/SearchPanel/SearchResultRow.h"
#include "Store/Store.h"
#include "Support/WidgetShots.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using shell::ScreenArea;
using shell::SearchPanelController;

namespace {

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class SearchPanelControllerTest : public testsupport::AppStateFixture {};

// On a short screen (1366×768 at twice the size leaves 683×369 points above a
// bottom bar) the panel stays inside the free area: it is as tall as that
// area, shows only the rows it has room for with the key hints under them, and
// its search holds only those rows, so Down stops on the last row shown.
// Where the screen has room the panel keeps its size and its six rows.
TEST_F(SearchPanelControllerTest, onAShortScreenThePanelStaysOnItAndTheKeysStopOnTheLastRowShown)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    {
        const std::shared_ptr<store::Store> library = openLibrary();
        ASSERT_NE(library, nullptr);
        for (int i = 0; i < 8; ++i) {
            store::Screenshot shot;
            shot.path = path(QStringLiteral("receipt-%1.png").arg(i));
            shot.originalName = shot.currentName = QStringLiteral("receipt-%1.png").arg(i);
            shot.createdAt = QDateTime(QDate(2026, 11, 1 + i), QTime(12, 0), QTimeZone::utc());
            shot.status = store::ScreenshotStatus::named;
            library->recordRename(shot, shot.originalName, shot.currentName, shot.createdAt,
                                  store::RenameSource::automatic, std::nullopt,
                                  QStringLiteral("Total due\nReceipt number %1").arg(i));
        }
    }

    struct Case {
        const char *name;
        ScreenArea screen;
        bool roomy;
    };
    const QList<Case> cases{
        {"short", {QRect(0, 0, 683, 384), QRect(0, 0, 683, 369)}, false},
        {"roomy", {QRect(0, 0, 1280, 800), QRect(0, 28, 1280, 772)}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SearchPanelController controller(
            *state,
            [](appcore::AppState &s, appcore::SearchModel &search, std::function<void()> close,
               QWidget *parent) { return screens::makeSearchPanelView(s, search, std::move(close), parent); },
            [&] { return QList<ScreenArea>{c.screen}; }, [&] { return c.screen.available.center(); });
        controller.show();
        shell::FloatingPanel &panel = *controller.panel();
        auto *view = qobject_cast<screens::SearchPanelView *>(panel.content());
        ASSERT_NE(view, nullptr);
        QTest::keyClicks(view->queryField(), QStringLiteral("receipt"));
        controller.search()->flushPendingSearch();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isAnimating(); }, 5000));
        QApplication::processEvents();

        const QRect frame = panel.geometry();
        EXPECT_TRUE(c.screen.available.contains(frame)) << text(frame);
        if (c.roomy) {
            EXPECT_EQ(frame.size(), SearchPanelController::size);
        }
        const qsizetype shown = view->rows().size();
        EXPECT_EQ(controller.search()->results().size(), shown) << "the search holds only the rows shown";
        EXPECT_EQ(shown, c.roomy ? 6 : SearchPanelController::resultLimitFor(frame.size()));
        EXPECT_TRUE(c.roomy || (shown >= 2 && shown < 6)) << shown;

        // Every row and the key hints lie whole on the panel, above the shadow's room.
        const auto onPanel = [&](const QWidget *part) {
            return QRect(part->mapTo(&panel, QPoint()), part->size());
        };
        const QRect card = view->cardRect().translated(view->mapTo(&panel, QPoint()));
        EXPECT_LE(card.bottom() + screens::SearchPanelView::bottomMargin, panel.height()) << text(card);
        ASSERT_TRUE(view->showsKeyHints());
        for (const screens::SearchResultRow *row : view->rows())
            EXPECT_TRUE(card.contains(onPanel(row))) << text(onPanel(row));

        // Down as often as there are results: the selection stops on the last row shown.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(view->queryField(), Qt::Key_Down);
        EXPECT_EQ(controller.search()->selectedIndex(), shown - 1);
        ASSERT_TRUE(controller.search()->selectedResult());
        EXPECT_EQ(controller.search()->selectedResult()->id, view->rows().constLast()->screenshot().id);
        EXPECT_TRUE(view->rows().constLast()->isSelected());

        if (!c.roomy)
            testsupport::writeLightAndDark(*view, view->size(), QStringLiteral("search-panel-short-screen"));
        controller.close();
    }
}

} // namespace
