// How the inspector, the batch rows and the cleanup cards answer the user's
// clicks and keys, over the recording stand-in.

#include "Screens/Library/LibraryFixture.h"

#include "DesignSystem/Tokens.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/BatchRename/BatchRowWidget.h"
#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryInspector.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/ScreenshotLabels.h"

#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using appcore::LibrarySection;

namespace librarytest {
namespace {

using LibraryInspectorFlow = LibraryFixture;
using LibraryBatchFlow = LibraryFixture;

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
    const QRect viewport(pane->viewport()->mapToGlobal(QPoint()), pane->viewport()->size());
    for (QAbstractButton *button : inspector->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(inspector))
            continue;
        SCOPED_TRACE(button->accessibleName().toStdString() + button->text().toStdString());
        const QRect rect(button->mapToGlobal(QPoint()), button->size());
        EXPECT_TRUE(viewport.contains(rect));
        EXPECT_GE(viewport.bottom() - rect.bottom(), int(design::Spacing::lg)) << "the pane's padding below";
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

// A long current name stays on one line, shortened in the middle to the room
// its row gives it, and is shortened again when that room changes.
TEST_F(LibraryBatchFlow, RowShortensALongNameToItsRoom)
{
    QTemporaryDir pile;
    const QString name = u"Screenshot 2026-12-16 at 15.04.12 Quarterly Budget Review draft.png"_qs;
    screens::BatchRowWidget row(actions.batch(), 0, cache.get());
    row.showRow(appcore::BatchRenameModel::Row::make(QUrl::fromLocalFile(pile.filePath(name))), false);
    QLabel *current = row.currentName();
    const auto fits = [&] {
        return current->fontMetrics().horizontalAdvance(current->text()) <= current->contentsRect().width();
    };

    row.resize(1000, 60);
    row.show();
    QApplication::processEvents();
    ASSERT_GT(current->width(), current->fontMetrics().horizontalAdvance(name));
    EXPECT_EQ(current->text(), name);

    row.resize(420, 60);
    QApplication::processEvents();
    EXPECT_TRUE(fits());
    EXPECT_TRUE(current->text().startsWith(u"Screensh"_qs)) << current->text().toStdString();
    EXPECT_TRUE(current->text().endsWith(u"draft.png"_qs)) << current->text().toStdString();
    EXPECT_TRUE(current->text().contains(u'\u2026'));
    // Not cut to some fixed width: it takes the room it has.
    EXPECT_GT(current->fontMetrics().horizontalAdvance(current->text()),
              current->contentsRect().width() * 3 / 4);

    row.resize(1000, 60);
    QApplication::processEvents();
    EXPECT_EQ(current->text(), name);
    EXPECT_EQ(current->toolTip(), name);
}

// The list's title is the folder's name however the folder was written.
TEST_F(LibraryBatchFlow, TitleNamesTheDroppedFolderEvenWithATrailingSlash)
{
    QTemporaryDir base;
    const QString folder = base.filePath(u"Trip photos"_qs);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(paintImageFile(folder + u"/Screenshot 1.png"_qs, 1));
    makeView();
    actions.library()->setSection(LibrarySection::batch());
    actions.batch()->setIncludeAllImages(true);
    for (const QString &written : {folder, folder + u'/'}) {
        actions.batch()->dropItems({QUrl::fromLocalFile(written)});
        QApplication::processEvents();
        screens::BatchRenameView *batch = view->batchView();
        ASSERT_EQ(batch->page(), screens::BatchRenameView::Page::preview) << written.toStdString();
        EXPECT_EQ(batch->titleText(), u"Trip photos"_qs) << written.toStdString();
        actions.batch()->startOver();
    }
}

// A folder name longer than the header's room ends in an ellipsis, cut again
// whenever the window's width changes.
TEST_F(LibraryBatchFlow, LongFolderTitleEndsInAnEllipsis)
{
    QTemporaryDir base;
    const QString name = u"Screenshots from the quarterly budget review and the planning offsite in "
                         "December with every draft we made"_qs;
    const QString folder = base.filePath(name);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(paintImageFile(folder + u"/Screenshot 1.png"_qs, 1));
    makeView(QSize(900, 600));
    actions.library()->setSection(LibrarySection::batch());
    actions.batch()->setIncludeAllImages(true);
    actions.batch()->dropItems({QUrl::fromLocalFile(folder)});
    QApplication::processEvents();
    screens::BatchRenameView *batch = view->batchView();
    ASSERT_EQ(batch->page(), screens::BatchRenameView::Page::preview);
    EXPECT_EQ(batch->titleText(), name);
    screens::ElidedLabel *title = batch->titleLabel();
    const auto shownWidth = [&] { return title->fontMetrics().horizontalAdvance(title->shownText()); };
    // The title stops short of the header's controls.
    const auto clearOfControls = [&] {
        const int right = title->mapTo(batch, QPoint(title->width(), 0)).x();
        QWidget *next = batch->progressBar()->isVisible()
                            ? static_cast<QWidget *>(batch->progressBar())
                            : static_cast<QWidget *>(batch->button(u"Start Over"_qs));
        return right <= next->mapTo(batch, QPoint(0, 0)).x();
    };

    const QString cut = title->shownText();
    EXPECT_TRUE(cut.endsWith(u'\u2026')) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(u"Screenshots from"_qs)) << cut.toStdString();
    EXPECT_LE(shownWidth(), title->width());
    EXPECT_TRUE(clearOfControls());
    testsupport::writeLightAndDark(*view, view->size(), u"library-batch-long-title"_qs);

    view->resize(760, 600);
    QApplication::processEvents();
    EXPECT_LT(title->shownText().size(), cut.size()) << "shortened again for less room";
    EXPECT_TRUE(title->shownText().endsWith(u'\u2026'));
    EXPECT_LE(shownWidth(), title->width());
    EXPECT_TRUE(clearOfControls());

    view->resize(title->fontMetrics().horizontalAdvance(name) + 1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(title->shownText(), name);
}

// The rows follow the model through every kind of change: one row edited,
// the same files loaded again afresh, another pile of another size.
TEST_F(LibraryBatchFlow, RowsFollowEveryKindOfChange)
{
    QTemporaryDir pile;
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i)
        urls.append(QUrl::fromLocalFile(pile.filePath(u"Screenshot %1.png"_qs.arg(i))));
    makeView();
    actions.library()->setSection(LibrarySection::batch());
    appcore::BatchRenameModel *batch = actions.batch();
    screens::BatchRenameView *view = this->view->batchView();
    const auto names = [&] {
        QStringList shown;
        for (const screens::BatchRowWidget *row : view->rowWidgets())
            shown.append(row->nameField()->text());
        return shown;
    };

    batch->loadRows(urls.mid(0, 2), std::nullopt);
    ASSERT_EQ(view->rowWidgets().size(), 2);
    batch->setRowName(1, u"Typed"_qs);
    EXPECT_EQ(names(), (QStringList{QString(), u"Typed"_qs}));
    batch->setRowIncluded(0, false);
    EXPECT_FALSE(view->rowWidgets().at(0)->includeBox()->isChecked());
    EXPECT_TRUE(view->rowWidgets().at(1)->includeBox()->isChecked());

    // The same files again: fresh rows, nothing kept from the edits.
    batch->loadRows(urls.mid(0, 2), std::nullopt);
    EXPECT_EQ(names(), (QStringList{QString(), QString()}));
    EXPECT_TRUE(view->rowWidgets().at(0)->includeBox()->isChecked());

    batch->loadRows(urls, std::nullopt);
    ASSERT_EQ(view->rowWidgets().size(), 3);
    EXPECT_EQ(view->rowWidgets().at(2)->currentName()->toolTip(), u"Screenshot 2.png"_qs);
    EXPECT_EQ(view->statusText(), u"Naming 0 of 3\u2026"_qs);
}

class LibraryCleanupFlow : public LibraryFixture {
protected:
    screens::CleanupView &cleanup()
    {
        for (int i = 0; i < 2; ++i) {
            const QDateTime old = testNow().addDays(-60 - i);
            store::Screenshot s = files.add(Shot(u"Old %1"_qs.arg(i), old), true, 1000);
            EXPECT_TRUE(appcoretest::setFileTimes(s.path, old, old));
            shots.append(s);
        }
        makeView();
        actions.library()->setSection(LibrarySection::cleanup());
        QApplication::processEvents();
        return *view->cleanupView();
    }
    QPoint centreOf(screens::CleanupView &c, const store::Screenshot &s)
    {
        auto *grid = c.gridView();
        return grid->visualRect(grid->model()->rowOfId(*s.id)).center();
    }
    bool kept(const store::Screenshot &s) const { return actions.library()->cleanupKeep().contains(*s.id); }

    QList<store::Screenshot> shots;
};

// A card is a button: it toggles on release over the card it was pressed on,
// a press that ends elsewhere changes nothing, and each click of a double
// click counts.
TEST_F(LibraryCleanupFlow, CardTogglesLikeAButton)
{
    screens::CleanupView &c = cleanup();
    ASSERT_EQ(actions.library()->cleanupCandidates().size(), 2);
    QWidget *viewport = c.gridView()->viewport();
    const store::Screenshot &a = shots.at(0);
    const store::Screenshot &b = shots.at(1);

    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(c, a));
    ASSERT_FALSE(kept(a));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(c, a));
    EXPECT_TRUE(kept(a));
    EXPECT_EQ(c.summaryText().section(u' ', 0, 0), u"1"_qs);

    // Pressed on one card, let go over another: nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(c, b));
    QTest::mouseMove(viewport, centreOf(c, a));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(c, a));
    EXPECT_TRUE(kept(a));
    EXPECT_FALSE(kept(b));

    // A double click as the window system delivers it: the second press is
    // followed by the double-click event, then the release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(c, b));
    EXPECT_TRUE(kept(b));
    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(c, b));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(c, b));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(c, b));
    EXPECT_FALSE(kept(b));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(c, a));
    EXPECT_FALSE(kept(a));
    EXPECT_EQ(c.summaryText().section(u' ', 0, 0), u"2"_qs);
    EXPECT_TRUE(actions.calls.isEmpty());
}

// A screen reader reads each card as it shows: the name without its
// extension, Keep or Move to Trash, and selected while it is to go.
TEST_F(LibraryCleanupFlow, CardsReadTheirNameAndWhetherTheyGo)
{
    screens::CleanupView &c = cleanup();
    screens::LibraryGridView *grid = c.gridView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2);
    const auto cardOf = [&](const store::Screenshot &s) {
        return list->child(static_cast<int>(grid->shownRows().indexOf(grid->model()->rowOfId(*s.id))));
    };
    const auto reads = [&](const store::Screenshot &s) {
        QAccessibleInterface *card = cardOf(s);
        return std::tuple(card->text(QAccessible::Name), card->text(QAccessible::Value),
                          card->text(QAccessible::Description), card->state().selected);
    };
    const auto going = [](const store::Screenshot &s) {
        return std::tuple(screens::nameStem(s.currentName), u"Move to Trash"_qs, u"Move to Trash"_qs, true);
    };
    const auto staying = [](const store::Screenshot &s) {
        return std::tuple(screens::nameStem(s.currentName), u"Keep"_qs, u"Keep"_qs, false);
    };
    const store::Screenshot &a = shots.at(0);
    const store::Screenshot &b = shots.at(1);
    ASSERT_EQ(screens::nameStem(a.currentName), u"Old 0"_qs);
    for (const store::Screenshot &s : shots) {
        EXPECT_EQ(cardOf(s)->role(), QAccessible::Button);
        EXPECT_TRUE(cardOf(s)->state().selectable);
        EXPECT_EQ(reads(s), going(s));
    }

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(c, a));
    ASSERT_TRUE(kept(a));
    EXPECT_EQ(reads(a), staying(a));
    EXPECT_EQ(reads(b), going(b));

    c.keepAll();
    EXPECT_EQ(reads(a), staying(a));
    EXPECT_EQ(reads(b), staying(b));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(c, b));
    EXPECT_EQ(reads(b), going(b));
}

} // namespace
} // namespace librarytest
