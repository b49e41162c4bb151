// How the inspector answers the user's clicks and keys, over the recording
// stand-in.

#include "Screens/Library/LibraryFixture.h"

#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryInspector.h"
#include "Screens/Shared/ElidedLabel.h"

#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using appcore::LibrarySection;

namespace librarytest {
namespace {

using LibraryInspectorFlow = LibraryFixture;

// An edit that was never committed is dropped when the pane comes back into
// view, whether the inspector was hidden or the section was left.
TEST_F(LibraryInspectorFlow, UncommittedDraftGivesWayToTheNameWhenThePaneReturns)
{
    add(Shot(u"Budget"_qs, testNow()));
    screens::LibraryView &v = makeView();
    auto *library = actions.library();
    screens::LibraryInspector *inspector = v.grid()->inspector();
    ASSERT_TRUE(inspector->shown());

    using Leave = std::function<void()>;
    using Come = std::function<void()>;
    const std::tuple<const char *, Leave, Come> ways[] = {
        {"inspector hidden", [&] { library->setShowInspector(false); },
         [&] { library->setShowInspector(true); }},
        {"section left", [&] { library->setSection(LibrarySection::batch()); },
         [&] { library->setSection(LibrarySection::all()); }},
    };
    for (const auto &[what, leave, come] : ways) {
        inspector->nameField()->setFocus();
        inspector->nameField()->selectAll();
        QTest::keyClicks(inspector->nameField(), u"Half typed"_qs);
        ASSERT_EQ(inspector->draft(), u"Half typed"_qs) << what;
        leave();
        QApplication::processEvents();
        ASSERT_FALSE(inspector->isVisible()) << what;
        come();
        QApplication::processEvents();
        ASSERT_TRUE(inspector->isVisible()) << what;
        EXPECT_EQ(inspector->draft(), u"Budget"_qs) << what;
    }
    // While the pane stays, a reload keeps what is being typed.
    QTest::keyClick(inspector->nameField(), Qt::Key_End);
    QTest::keyClicks(inspector->nameField(), u" draft"_qs);
    library->reload();
    EXPECT_EQ(inspector->draft(), u"Budget draft"_qs);
    EXPECT_TRUE(actions.calls.isEmpty());
}

// The tag chips are drawn in the window, each a capsule holding its tag,
// also when the screenshot is chosen after the window is on screen, and
// cut at the pane's edge rather than wrapped.
TEST_F(LibraryInspectorFlow, TagChipsAreDrawnInTheWindow)
{
    add(Shot(u"Untagged"_qs, testNow()));
    const auto tagged = [&](const QString &name, const QString &tags, int minutesAgo) {
        store::Screenshot shot = add(Shot(name, testNow().addSecs(-60 * minutesAgo)));
        shot.tags = tags;
        files.store->updateScreenshot(shot);
        return shot;
    };
    const store::Screenshot two = tagged(u"Invoice"_qs, u"bills  october"_qs, 1);
    const store::Screenshot many = tagged(
        u"Trip"_qs, u"travel booking confirmation itinerary luggage boarding-pass receipts"_qs, 2);
    screens::LibraryView &v = makeView(design::Metrics::windowSize);
    screens::LibraryInspector *inspector = v.grid()->inspector();
    auto *pane = inspector->findChild<QScrollArea *>();
    ASSERT_NE(pane, nullptr);

    for (const bool dark : {false, true})
        for (const store::Screenshot &shot : {two, many}) {
            SCOPED_TRACE((dark ? "dark, " : "light, ") + shot.currentName.toStdString());
            const testsupport::ShotAppearance appearance({.dark = dark});
            actions.library()->setSelection(std::nullopt);
            QApplication::processEvents();
            actions.library()->setSelection(shot.id);
            QApplication::processEvents();
            QWidget *row = inspector->tagRow();
            pane->ensureWidgetVisible(row, 0, 0);
            QApplication::processEvents();
            ASSERT_TRUE(row->isVisible());
            const QImage drawn = v.grab().toImage();
            const QRect rowRect(row->mapTo(&v, QPoint()), row->size());
            const QRect viewport(pane->viewport()->mapTo(&v, QPoint()), pane->viewport()->size());
            EXPECT_TRUE(viewport.contains(rowRect));
            EXPECT_EQ(rowRect.height(), 22);
            // What lies right of the last chip is the bare pane.
            const QColor bare = drawn.pixelColor(rowRect.right() - 1, rowRect.center().y());
            const auto inked = [&](const QRect &area) {
                int count = 0;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const QColor c = drawn.pixelColor(x, y);
                        count += std::abs(c.lightness() - bare.lightness()) > 80;
                    }
                return count;
            };
            const QStringList tags = screens::LibraryInspector::splitTags(shot.tags);
            const QList<QLabel *> labels = row->findChildren<QLabel *>(u"tagChip"_qs);
            ASSERT_EQ(labels.size(), tags.size());
            int right = rowRect.left() - 1;
            for (qsizetype i = 0; i < labels.size(); ++i) {
                QWidget *chip = labels.at(i)->parentWidget();
                const QRect chipRect = QRect(chip->mapTo(&v, QPoint()), chip->size()) & rowRect;
                EXPECT_EQ(labels.at(i)->text(), tags.at(i));
                if (chipRect.isEmpty())
                    break; // past the pane's edge, like all after it
                EXPECT_GT(chipRect.left(), right) << "chips stand apart, in order";
                right = chipRect.right();
                if (chipRect.width() < 16)
                    continue; // cut off at the pane's edge
                EXPECT_TRUE(chip->isVisible());
                EXPECT_GT(inked(chipRect), 10) << "chip " << i << " draws its tag";
            }
            // The first chip is whole: its text's width and 8 points each side.
            const QWidget *first = labels.at(0)->parentWidget();
            EXPECT_GE(first->width(), labels.at(0)->fontMetrics().horizontalAdvance(tags.at(0)) + 16);
            if (right < rowRect.right())
                EXPECT_EQ(inked(QRect(right + 2, rowRect.top(), rowRect.right() - right - 2, rowRect.height())), 0)
                    << "nothing past the last chip";
            else
                EXPECT_GT(inked(QRect(rowRect.right() - 8, rowRect.top(), 8, rowRect.height())), 0)
                    << "a chip cut at the pane's edge";
        }
}

// At the window's first size the pane scrolls to show its last row, the
// commands, whole and with the pane's padding under them.
TEST_F(LibraryInspectorFlow, CommandsAreWholeWhenScrolledToTheEnd)
{
    store::Screenshot shot = add(Shot(u"Quarterly Budget Review"_qs, testNow())
                                     .inCategory(u"receipt"_qs)
                                     .flaggedAs(u"cardNumber"_qs)
                                     .withText(u"Total due 1,284.00 for the quarter ending in December, payable within thirty days\n"_qs.repeated(12)));
    shot.app = u"Mail"_qs;
    // Wrapped over several lines, as is the recognized text.
    shot.originalName = u"Screenshot 2026-12-16 at 09.41.27 of the quarterly budget review for the "
                        u"northern region sales team meeting.png"_qs;
    shot.width = 2880;
    shot.height = 1800;
    shot.tags = u"bills october"_qs;
    files.store->updateScreenshot(shot);
    screens::LibraryView &v = makeView(design::Metrics::windowSize);
    screens::LibraryInspector *inspector = v.grid()->inspector();
    auto *pane = inspector->findChild<QScrollArea *>();
    ASSERT_NE(pane, nullptr);
    ASSERT_GT(pane->verticalScrollBar()->maximum(), 0) << "the pane is taller than the window";
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // The commands stand under the scrolling details: whole, inside the
    // inspector, with its padding below.
    const QRect whole(inspector->mapToGlobal(QPoint()), inspector->size());
    for (QAbstractButton *button : inspector->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(inspector))
            continue;
        SCOPED_TRACE(button->accessibleName().toStdString() + button->text().toStdString());
        const QRect rect(button->mapToGlobal(QPoint()), button->size());
        EXPECT_TRUE(whole.contains(rect));
        EXPECT_GE(whole.bottom() - rect.bottom(), int(design::Spacing::lg)) << "the inspector's padding below";
    }
    testsupport::writeLightAndDark(v, {}, u"library-inspector-scrolled-end"_qs);
}

// The recognized text shows at most twelve lines as the pane wraps them; a
// longer text ends in an ellipsis on the twelfth.
TEST_F(LibraryInspectorFlow, RecognizedTextShowsAtMostTwelveLines)
{
    QStringList numbered;
    for (int i = 1; i <= 30; ++i)
        numbered.append(u"Line %1"_qs.arg(i));
    const QString paragraph = u"Boarding begins forty minutes before departure at gate 42. "_qs.repeated(20);
    const QString twelve = numbered.mid(0, 12).join(u'\n');
    struct Case {
        const char *what;
        QString text;
        bool cut;
        QString shown;
    };
    const Case cases[] = {
        {"short", u"Gate 42 boarding"_qs, false, u"Gate 42 boarding"_qs},
        {"twelve lines", twelve, false, twelve},
        {"twelve lines and blank ones", twelve + u"\n\n"_qs, false, twelve},
        {"thirty lines", numbered.join(u'\n'), true, {}},
        {"one long paragraph", paragraph, true, {}},
    };
    int added = 0;
    for (const Case &c : cases) {
        const store::Screenshot shot = add(Shot(u"Boarding"_qs, testNow().addSecs(++added)).withText(c.text));
        screens::LibraryView &v = makeView();
        screens::LibraryInspector *inspector = v.grid()->inspector();
        actions.library()->setSelection(shot.id);
        QApplication::processEvents();
        QLabel *label = inspector->recognizedTextLabel();
        ASSERT_TRUE(label->isVisible()) << c.what;
        const QString shown = label->text();
        // The height of twelve lines in this label, for comparison.
        label->setText(twelve);
        const int twelveHigh = label->heightForWidth(label->width());
        label->setText(shown);
        const int high = label->heightForWidth(label->width());
        EXPECT_LE(high, twelveHigh) << c.what;
        if (!c.cut) {
            EXPECT_EQ(shown, c.shown) << c.what;
            continue;
        }
        EXPECT_EQ(high, twelveHigh) << c.what;
        EXPECT_TRUE(shown.endsWith(u'\u2026')) << c.what;
        EXPECT_EQ(shown.left(20), c.text.left(20)) << c.what;
    }
}

// However long its words, the record never widens the pane's content past
// the pane: the name box and the commands stay whole inside it.
TEST_F(LibraryInspectorFlow, LongWordsStayInsideThePane)
{
    const QString word = u"Screenshot_2026-12-16_at_15.04.12_Quarterly_Budget_Review_final"_qs;
    struct Case {
        const char *what;
        std::function<void(store::Screenshot &)> change;
    };
    const Case cases[] = {
        {"many tags",
         [](store::Screenshot &s) {
             s.tags = u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu"_qs;
         }},
        {"long original name", [&](store::Screenshot &s) { s.originalName = word + u".png"_qs; }},
        {"long app", [&](store::Screenshot &s) { s.app = word; }},
        {"all of them",
         [&](store::Screenshot &s) {
             s.tags = u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu"_qs;
             s.originalName = word + u".png"_qs;
             s.app = word;
         }},
    };
    const QString longText = u"Open https://example.com/"_qs + word + u"/"_qs + word + u" to see it"_qs;
    int added = 0;
    for (const Case &c : cases) {
        store::Screenshot shot = add(Shot(u"Budget"_qs, testNow().addSecs(++added)).withText(longText));
        c.change(shot);
        files.store->updateScreenshot(shot);
        screens::LibraryView &v = makeView();
        screens::LibraryInspector *inspector = v.grid()->inspector();
        actions.library()->setSelection(shot.id);
        QApplication::processEvents();
        ASSERT_TRUE(inspector->shown()) << c.what;
        for (const QWidget *w : {static_cast<QWidget *>(inspector->nameField()),
                                 static_cast<QWidget *>(inspector->recognizedTextLabel())}) {
            const int right = w->mapTo(inspector, QPoint(w->width(), 0)).x();
            EXPECT_LE(right, inspector->width() - 16) << c.what;
        }
        // The text still reads from its start.
        EXPECT_TRUE(inspector->recognizedTextLabel()->text().startsWith(u"Open https://"_qs)) << c.what;
    }
    // The picture people look at shows the card's thumbnail, not its placeholder.
    EXPECT_TRUE(waitForThumbnails(view->grid()->gridView()));
    testsupport::writeLightAndDark(*view, view->size(), u"library-inspector-long-words"_qs);
}

// A fact's value takes the room the pane gives it: whole while it fits,
// shortened in the middle when the pane narrows, whole again when it widens.
TEST_F(LibraryInspectorFlow, FactValuesTakeThePanesRoom)
{
    const QString app = u"Quarterly Budget Review Workspace Companion Preview Edition"_qs;
    store::Screenshot shot = add(Shot(u"Budget"_qs, testNow()));
    shot.app = app;
    files.store->updateScreenshot(shot);
    screens::LibraryView &v = makeView();
    screens::LibraryInspector *inspector = v.grid()->inspector();
    actions.library()->setSelection(shot.id);
    QApplication::processEvents();
    const QList<screens::ElidedLabel *> values =
        inspector->findChildren<screens::ElidedLabel *>(u"factValue"_qs);
    const auto facts = inspector->facts();
    ASSERT_EQ(values.size(), facts.size());
    ASSERT_EQ(facts.at(1).first, u"App"_qs);
    screens::ElidedLabel *appValue = values.at(1);
    const int wide = appValue->fontMetrics().horizontalAdvance(app);
    ASSERT_GT(wide, 240) << "the name must be longer than the narrow pane leaves it";

    const auto paneWidth = [&](int width) {
        inspector->setFixedWidth(width);
        QApplication::processEvents();
    };
    paneWidth(wide + 200);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(values.at(i)->shownText(), facts.at(i).second) << facts.at(i).first.toStdString();

    paneWidth(320);
    const QString cut = appValue->shownText();
    EXPECT_TRUE(cut.contains(u'\u2026')) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(u"Quarterly"_qs)) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(u"Edition"_qs)) << cut.toStdString();
    EXPECT_LE(appValue->fontMetrics().horizontalAdvance(cut), appValue->width());
    EXPECT_GT(appValue->fontMetrics().horizontalAdvance(cut), appValue->width() * 3 / 4)
        << "cut to the room it has, not to a fixed width";
    for (const screens::ElidedLabel *value : values)
        EXPECT_LE(value->mapTo(inspector, QPoint(value->width(), 0)).x(), inspector->width() - 16);
    EXPECT_EQ(appValue->toolTip(), app);
    testsupport::writeLightAndDark(*view, view->size(), u"library-inspector-long-facts"_qs);

    paneWidth(wide + 200);
    EXPECT_EQ(appValue->shownText(), app);
}

} // namespace
} // namespace librarytest
