// The batch rename screen, its drop card and rows, over the recording stand-in.

#include "Screens/Library/LibraryFixture.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Screens/BatchRename/BatchDropCard.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/BatchRename/BatchRowWidget.h"
#include "Screens/BatchRename/PageSwap.h"
#include "Screens/Shared/Spinner.h"
#include "Support/WidgetShots.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using appcore::LibrarySection;

namespace librarytest {
namespace {

class BatchRenameFake : public LibraryFixture {
protected:
    // Sends a drag over the drop card and drops it; whether the drop was taken.
    static bool drop(screens::BatchDropCard *card, const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = card->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }

    screens::BatchRenameView &batch()
    {
        actions.library()->setSection(LibrarySection::batch());
        QApplication::processEvents();
        return *view->batchView();
    }

    QTemporaryDir pile;
};

// The drop card's, the finished and the undone screens' buttons are large:
// taller than a regular button, with their text in semibold.
TEST_F(BatchRenameFake, LargeButtonsWhereTheScreenAsksForThem)
{
    makeView();
    screens::BatchRenameView &b = batch();
    QPushButton regular(u"Undo All"_qs);
    regular.ensurePolished();
    QList<QPushButton *> large = b.findChildren<QPushButton *>(u"finishedButton"_qs);
    ASSERT_EQ(large.size(), 3);
    large += b.findChildren<QPushButton *>(u"undoneButton"_qs);
    large.append(b.findChild<screens::BatchDropCard *>()->chooseButton());
    ASSERT_EQ(large.size(), 5);
    for (QPushButton *button : large) {
        SCOPED_TRACE(button->text().toStdString());
        button->ensurePolished();
        EXPECT_GE(button->minimumHeight(), screens::kLargeButtonHeight);
        EXPECT_GT(button->minimumHeight(), regular.sizeHint().height());
        EXPECT_EQ(button->font().weight(), QFont::DemiBold);
    }
}

TEST_F(BatchRenameFake, DropsTakeLocalImagesOnly)
{
    makeView();
    screens::BatchRenameView &b = batch();
    ASSERT_EQ(b.page(), screens::BatchRenameView::Page::dropZone);
    const QString text = pile.filePath(u"notes.txt"_qs);
    QFile(text).open(QIODevice::WriteOnly);
    const QUrl remote(u"https://example.com/shot.png"_qs);

    // A remote address alone is refused; a text file alone is taken but yields nothing.
    EXPECT_FALSE(drop(b.dropCard(), {remote}));
    EXPECT_EQ(b.page(), screens::BatchRenameView::Page::dropZone);
    EXPECT_TRUE(drop(b.dropCard(), {QUrl::fromLocalFile(text)}));
    EXPECT_EQ(b.page(), screens::BatchRenameView::Page::dropZone);
    EXPECT_FALSE(b.dropCard()->isTargeted());

    QList<QUrl> images;
    for (int i = 0; i < 2; ++i) {
        const QString path = pile.filePath(u"Screenshot %1.png"_qs.arg(i));
        ASSERT_TRUE(paintImageFile(path, i));
        images.append(QUrl::fromLocalFile(path));
    }
    EXPECT_TRUE(drop(b.dropCard(), {images.at(0), remote, QUrl::fromLocalFile(text), images.at(1)}));
    EXPECT_EQ(b.page(), screens::BatchRenameView::Page::preview);
    ASSERT_EQ(actions.batch()->rows().size(), 2);
    EXPECT_EQ(actions.batch()->rows().at(0).url, images.at(0));
    EXPECT_EQ(b.titleText(), QFileInfo(pile.path()).fileName());
    EXPECT_EQ(b.statusText(), u"Naming 0 of 2\u2026"_qs);
    EXPECT_TRUE(b.progressBar()->isVisibleTo(&b));
    ASSERT_EQ(b.rowWidgets().size(), 2);
    EXPECT_TRUE(b.rowWidgets().at(0)->isNaming());
    EXPECT_FALSE(b.rowWidgets().at(0)->includeBox()->isEnabled());
    EXPECT_FALSE(b.renameButton()->isEnabled());
    EXPECT_EQ(b.renameButton()->text(), u"Rename"_qs);
    QTest::keyClick(&b, Qt::Key_Return); // nothing to rename yet
    EXPECT_EQ(actions.batch()->phase(), appcore::BatchRenameModel::Phase::previewing());

    b.button(u"Start Over")->click();
    EXPECT_EQ(b.page(), screens::BatchRenameView::Page::dropZone);
}

// A file manager that offers a move deletes its files once the drop reports
// one: the card takes every drag as a copy (a link when that is all that is
// offered besides a move), and refuses a drag that can only move.
TEST_F(BatchRenameFake, DropsAreTakenAsCopiesNeverAsMoves)
{
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    struct Case {
        Qt::DropActions offered;
        std::optional<Qt::DropAction> taken;
    } const cases[] = {
        {Qt::MoveAction | Qt::CopyAction, Qt::CopyAction},
        {Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction},
        {Qt::CopyAction, Qt::CopyAction},
        {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
        {Qt::MoveAction, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.offered));
        screens::BatchDropCard card;
        card.resize(400, 200);
        QSignalSpy dropped(&card, &screens::BatchDropCard::dropped);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = card.rect().center();
        QDragEnterEvent enter(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &enter);
        QDragMoveEvent move(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &move);
        EXPECT_EQ(card.isTargeted(), c.taken.has_value());
        QDropEvent drop(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &drop);
        EXPECT_EQ(screens::BatchDropCard::takenAction(c.offered), c.taken);
        EXPECT_EQ(enter.isAccepted(), c.taken.has_value());
        EXPECT_EQ(move.isAccepted(), c.taken.has_value());
        EXPECT_EQ(drop.isAccepted(), c.taken.has_value());
        EXPECT_EQ(dropped.count(), c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(enter.dropAction(), *c.taken);
            EXPECT_EQ(move.dropAction(), *c.taken);
            EXPECT_EQ(drop.dropAction(), *c.taken);
        }
    }
}

// A change of page moves: the page that leaves shrinks to its scale and fades
// out while the one that comes grows from its own and fades in; changes
// within the list move nothing; under reduce motion pages only fade, quicker.
TEST_F(BatchRenameFake, PageChangesMoveAsTheirPagesSay)
{
    using Page = screens::BatchRenameView::Page;
    const struct {
        Page page;
        double scale;
    } scales[] = {{Page::dropZone, 0.98}, {Page::preview, 1}, {Page::finished, 0.96}, {Page::undone, 1}};
    for (const auto &c : scales)
        EXPECT_DOUBLE_EQ(screens::BatchRenameView::pageScale(c.page), c.scale);

    const design::ScopedTimeScale moving(1);
    makeView();
    screens::BatchRenameView &b = batch();
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    const auto swap = [&] { return b.findChild<screens::PageSwap *>(); };
    ASSERT_EQ(swap(), nullptr) << "nothing moves while nothing changes";

    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        design::setAppearanceOverrides(&b, {.reduceMotion = reduce});
        actions.batch()->dropItems({QUrl::fromLocalFile(path)});
        ASSERT_EQ(b.page(), Page::preview) << "the new page is there at once, under the overlay";
        screens::PageSwap *in = swap();
        ASSERT_NE(in, nullptr);
        EXPECT_DOUBLE_EQ(in->leavingScale(), reduce ? 1 : 0.98);
        EXPECT_DOUBLE_EQ(in->comingScale(), 1);
        EXPECT_TRUE(in->animator().isRunning());
        EXPECT_TRUE(in->testAttribute(Qt::WA_TransparentForMouseEvents));
        if (!reduce) {
            // Half-way: both pages show, over the still backdrop.
            QTest::qWait(120);
            if (swap())
                testsupport::writeArtifact(b.grab().toImage(), u"library-batch-swap.png"_qs);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return swap() == nullptr; }, 3000)) << "the overlay goes when done";

        // Naming a row, or any change within the list, moves no page.
        actions.batch()->setRowName(0, u"Weather"_qs);
        QApplication::processEvents();
        EXPECT_EQ(swap(), nullptr);

        QElapsedTimer clock;
        clock.start();
        b.button(u"Start Over")->click();
        ASSERT_EQ(b.page(), Page::dropZone);
        screens::PageSwap *out = swap();
        ASSERT_NE(out, nullptr);
        EXPECT_DOUBLE_EQ(out->leavingScale(), 1);
        EXPECT_DOUBLE_EQ(out->comingScale(), reduce ? 1 : 0.98);
        EXPECT_TRUE(QTest::qWaitFor([&] { return swap() == nullptr; }, 3000));
        if (reduce) {
            EXPECT_LT(clock.elapsed(), 600) << "a quick plain fade";
        }
    }
}

// A page change plays over the still backdrop: from its first frame to its
// last the backdrop shows where the pages draw nothing, as it does before and
// after, in light and dark, instead of the window's plain colour.
TEST_F(BatchRenameFake, PageChangesKeepTheBackdropBehindThem)
{
    const design::ScopedTimeScale moving(1);
    makeView();
    screens::BatchRenameView &b = batch();
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    // Right of the middle: empty on the drop zone and below the one row.
    const QPoint empty(b.width() - 12, b.height() / 2);
    const auto step = [](const QColor &a, const QColor &b) {
        return std::max(
            {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        design::setAppearanceOverrides(
            &b, {.scheme = dark ? design::ColorScheme::dark : design::ColorScheme::light});
        QApplication::processEvents();
        const QColor resting = b.grab().toImage().pixelColor(empty);
        actions.batch()->dropItems({QUrl::fromLocalFile(path)});
        ASSERT_NE(b.findChild<screens::PageSwap *>(), nullptr);
        const QColor starting = b.grab().toImage().pixelColor(empty);
        EXPECT_LE(step(starting, resting), 2)
            << starting.name().toStdString() << " for " << resting.name().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !b.findChild<screens::PageSwap *>(); }, 3000));
        actions.batch()->startOver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !b.findChild<screens::PageSwap *>(); }, 3000));
    }
}

// A change of look while the page changes ends the change at once: its
// pictures hold the old look, the live page below already has the new one.
TEST_F(BatchRenameFake, PageChangeEndsWhenTheLookChanges)
{
    const design::ScopedTimeScale moving(1);
    makeView();
    screens::BatchRenameView &b = batch();
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    actions.batch()->dropItems({QUrl::fromLocalFile(path)});
    QPointer<screens::PageSwap> swap = b.findChild<screens::PageSwap *>();
    ASSERT_TRUE(swap);
    ASSERT_TRUE(swap->animator().isRunning());
    QSignalSpy finished(&swap->animator(), &design::Animator::finished);

    design::setAppearanceOverrides(&b, {.scheme = design::ColorScheme::dark});
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(swap && swap->isVisible()) << "nothing of the old look stays over the page";
    EXPECT_TRUE(QTest::qWaitFor([&] { return swap.isNull(); }, 1000));
}

// While a drag is over it the drop card lights up, grows to 1.02 and bounces
// its symbol; when the drag leaves it settles back. Under reduce motion the
// card keeps its size and the symbol stays still; the light still changes.
TEST_F(BatchRenameFake, DropCardGrowsAndBouncesWhileTargeted)
{
    const design::ScopedTimeScale moving(1);
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        screens::BatchDropCard card;
        design::setAppearanceOverrides(&card, {.reduceMotion = reduce});
        card.resize(450, 220);
        card.show();
        EXPECT_FALSE(card.targetMotion().isRunning()) << "nothing moves at rest";
        EXPECT_DOUBLE_EQ(card.cardScale(), 1);

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(card.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &enter);
        ASSERT_TRUE(card.isTargeted());
        EXPECT_TRUE(card.targetMotion().isRunning());
        EXPECT_EQ(card.bounceMotion().isRunning(), !reduce);
        double biggestSymbol = 1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                biggestSymbol = std::max(biggestSymbol, card.symbolScale());
                return !card.targetMotion().isRunning() && !card.bounceMotion().isRunning();
            },
            3000));
        EXPECT_NEAR(card.cardScale(), reduce ? 1 : 1.02, 1e-6);
        if (reduce) {
            EXPECT_DOUBLE_EQ(biggestSymbol, 1);
        } else {
            EXPECT_GT(biggestSymbol, 1.1) << "the symbol bounced";
        }
        EXPECT_DOUBLE_EQ(card.symbolScale(), 1) << "and came back";
        if (!reduce)
            testsupport::writeWidgetShot(card, {}, {.devicePixelRatio = 2},
                                         u"library-batch-drop-targeted"_qs);

        QDragLeaveEvent leave;
        QApplication::sendEvent(&card, &leave);
        EXPECT_FALSE(card.isTargeted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !card.targetMotion().isRunning() && !card.bounceMotion().isRunning(); }, 3000));
        EXPECT_NEAR(card.cardScale(), 1, 1e-6);
    }
}

// A renamed row's check mark grows in with a fade and the row comes to full
// opacity; an "Already named" row shows the capsule, and its include box
// dims with the rest of the row.
TEST_F(BatchRenameFake, RowMarksAndDimmingFollowTheRow)
{
    const design::ScopedTimeScale moving(1);
    const QUrl url = QUrl::fromLocalFile(pile.filePath(u"Screenshot 1.png"_qs));
    pipeline::BatchProposal proposal;
    proposal.url = url;
    proposal.stem = u"Weather"_qs;
    auto named = appcore::BatchRenameModel::Row::make(url);
    named.proposal = proposal;
    named.name = u"Weather"_qs;
    auto already = named;
    already.proposal->alreadyNamed = true;
    already.include = false;
    auto renamed = named;
    renamed.renamed = true;

    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        screens::BatchRowWidget row(actions.batch(), 0, cache.get());
        design::setAppearanceOverrides(&row, {.reduceMotion = reduce});
        row.resize(600, 60);
        row.show();

        row.showRow(already, false);
        EXPECT_EQ(row.statusMark()->kind(), screens::BatchStatusMark::Kind::alreadyNamed);
        EXPECT_EQ(row.statusText(), u"Already named"_qs);
        EXPECT_EQ(row.statusMark()->sizeHint().height(), 18);
        EXPECT_DOUBLE_EQ(row.rowOpacity(), 0.55);
        EXPECT_DOUBLE_EQ(row.includeBox()->opacity(), 0.55) << "the box dims with its row";

        row.showRow(named, false);
        EXPECT_DOUBLE_EQ(row.rowOpacity(), 1) << "ticking a row is not animated";
        EXPECT_DOUBLE_EQ(row.includeBox()->opacity(), 1);
        EXPECT_EQ(row.statusMark()->kind(), screens::BatchStatusMark::Kind::none);

        row.showRow(renamed, true);
        EXPECT_EQ(row.statusMark()->kind(), screens::BatchStatusMark::Kind::renamed);
        EXPECT_LT(row.statusMark()->markProgress(), 0.5) << "the check mark comes in";
        EXPECT_LT(row.statusMark()->markScale(), reduce ? 1.01 : 0.6);
        if (reduce) {
            EXPECT_DOUBLE_EQ(row.statusMark()->markScale(), 1) << "only a fade";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return row.statusMark()->markProgress() >= 1; }, 3000));
        EXPECT_DOUBLE_EQ(row.statusMark()->markScale(), 1);

        // Put back: the mark fades away where it stood.
        row.showRow(named, false);
        EXPECT_EQ(row.statusMark()->kind(), screens::BatchStatusMark::Kind::none);
        EXPECT_GT(row.statusMark()->sizeHint().width(), 0) << "still leaving";
        ASSERT_TRUE(QTest::qWaitFor([&] { return row.statusMark()->markProgress() <= 0; }, 3000));
    }
}

// Each state of a row, as the user sees it: waiting, named, already named
// (the capsule, dimmed with its box), unreadable, and renamed.
TEST_F(BatchRenameFake, PictureOfEveryRowState)
{
    const QUrl url = QUrl::fromLocalFile(pile.filePath(u"Screenshot 2026-11-01 at 10.11.png"_qs));
    ASSERT_TRUE(paintImageFile(url.toLocalFile(), 3));
    pipeline::BatchProposal proposal;
    proposal.url = url;
    proposal.stem = u"Weather Forecast Berlin"_qs;
    const auto waiting = appcore::BatchRenameModel::Row::make(url);
    auto named = waiting;
    named.proposal = proposal;
    named.name = proposal.stem;
    auto already = named;
    already.proposal->alreadyNamed = true;
    already.include = false;
    auto unreadable = waiting;
    unreadable.include = false;
    unreadable.error = u"Couldn\u2019t read this file"_qs;
    auto renamed = named;
    renamed.renamed = true;

    for (const bool dark : {false, true}) {
        // Rows take their colours when shown, so each appearance shows its own.
        const testsupport::ShotOptions options{.dark = dark, .devicePixelRatio = 2};
        const testsupport::ShotAppearance appearance(options);
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        QList<screens::BatchRowWidget *> rows;
        for (const auto &row : {waiting, named, already, unreadable, renamed}) {
            auto *widget = new screens::BatchRowWidget(actions.batch(), 0, cache.get(), &column);
            widget->showRow(row, false);
            layout->addWidget(widget);
            rows.append(widget);
        }
        column.resize(640, 300);
        column.show();
        QApplication::processEvents();
        EXPECT_EQ(rows.at(2)->statusMark()->kind(), screens::BatchStatusMark::Kind::alreadyNamed);
        EXPECT_EQ(rows.at(4)->statusMark()->kind(), screens::BatchStatusMark::Kind::renamed);
        testsupport::writeWidgetShot(column, {}, options, u"library-batch-rows"_qs);
    }
}

// On a small screen at a large scale (the library 683×330 points) the drop
// zone's parts keep apart and the page scrolls to the last of them, rather
// than being laid over each other.
TEST_F(BatchRenameFake, DropZoneScrollsRatherThanOverlapOnASmallWindow)
{
    const QSize size(683, 330);
    makeView(size);
    screens::BatchRenameView &b = batch();
    QList<QWidget *> parts;
    auto *card = b.findChild<screens::BatchDropCard *>();
    ASSERT_TRUE(card);
    auto *page = card->parentWidget();
    for (QWidget *part : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (part->isVisibleTo(page))
            parts.append(part);
    ASSERT_GE(parts.size(), 5) << "mascot, title, intro, card and check box";
    for (qsizetype i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(page->rect().contains(parts[i]->geometry())) << parts[i]->metaObject()->className();
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                << parts[i]->metaObject()->className() << " over " << parts[j]->metaObject()->className();
    }
    auto *scroll = qobject_cast<QScrollArea *>(page->parentWidget()->parentWidget());
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), page->height() - scroll->viewport()->height());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(page->minimumSizeHint().width(), scroll->viewport()->width()) << "nothing is cut at the sides";
    testsupport::writeLightAndDark(*view, size, u"library-batch-drop-small"_qs);
}

// A long pile opens with only the rows in view made; the rest are made as
// they scroll into view, showing the model's row as it is by then. All lie in
// one even column across the blocks they are kept in.
TEST_F(BatchRenameFake, LongPileRowsAreMadeInViewLieEvenlyAndScrollToTheLast)
{
    makeView();
    screens::BatchRenameView &b = batch();
    QList<QUrl> urls;
    for (int i = 0; i < 250; ++i)
        urls.append(QUrl::fromLocalFile(pile.filePath(u"Screenshot %1.png"_qs.arg(i))));
    actions.batch()->loadRows(urls, QUrl::fromLocalFile(pile.path()));
    QApplication::processEvents();
    ASSERT_EQ(b.rowWidgets().size(), 250);
    ASSERT_TRUE(b.rowWidgets().at(0));
    EXPECT_FALSE(b.rowWidgets().at(0)->visibleRegion().isEmpty());
    EXPECT_EQ(b.rowWidgets().at(249), nullptr) << "a row far out of view is not made";
    actions.batch()->setRowName(249, u"Named before it was seen"_qs);

    auto *scroll = b.findChild<QScrollArea *>(u"batchRows"_qs);
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_TRUE(b.rowWidgets().at(249)) << "the last row is made as it scrolls into sight";
    EXPECT_FALSE(b.rowWidgets().at(249)->visibleRegion().isEmpty());
    EXPECT_EQ(b.rowWidgets().at(249)->nameField()->text(), u"Named before it was seen"_qs);
    EXPECT_EQ(b.rowWidgets().at(249)->currentName()->toolTip(), u"Screenshot 249.png"_qs);
    EXPECT_TRUE(b.rowWidgets().at(0)->visibleRegion().isEmpty());
    // A change to a row in view shows at once.
    actions.batch()->setRowName(248, u"Typed"_qs);
    QApplication::processEvents();
    ASSERT_TRUE(b.rowWidgets().at(248));
    EXPECT_EQ(b.rowWidgets().at(248)->nameField()->text(), u"Typed"_qs);

    const auto top = [&](int i) { return b.rowWidget(i)->mapTo(&b, QPoint(0, 0)).y(); };
    const int step = top(1) - top(0);
    EXPECT_GT(step, b.rowWidget(0)->height());
    for (const int i : {98, 99, 100, 101, 199, 200, 249})
        EXPECT_EQ(top(i) - top(i - 1), step) << i;
    EXPECT_EQ(b.rowWidget(249)->width(), b.rowWidget(0)->width());
    EXPECT_EQ(b.rowWidget(120)->height(), b.rowWidget(0)->height());
}

// The backdrop shows through the whole preview: bare behind the list, under
// window glass behind the footer.
TEST_F(BatchRenameFake, PreviewListAndFooterStandOnTheBackdrop)
{
    const testsupport::ShotOptions dark{.dark = true};
    const testsupport::ShotAppearance appearance(dark);
    makeView();
    screens::BatchRenameView &b = batch();
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    actions.batch()->dropItems({QUrl::fromLocalFile(path)});
    QApplication::processEvents();
    ASSERT_EQ(b.page(), screens::BatchRenameView::Page::preview);
    const QWidget *footer = b.findChild<QWidget *>(u"batchFooter"_qs);
    ASSERT_TRUE(footer);
    const QRect footerRect(footer->mapTo(&b, QPoint(0, 0)), footer->size());

    const QImage shot = testsupport::shootWidget(b, {}, dark);
    QImage expected(shot.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&expected);
    design::ResolvedAppearance look;
    look.scheme = design::ColorScheme::dark;
    design::AtmosphereBackground::paint(painter, QRectF(expected.rect()),
                                        design::AtmosphereBackground::Intensity::subtle, look);
    QPainterPath bar;
    bar.addRect(QRectF(footerRect));
    design::paintGlass(painter, bar, design::GlassMaterial::window, look);
    painter.end();

    const QPoint belowRows(footerRect.center().x(), footerRect.top() - 40);
    const QPoint inFooter = footerRect.center();
    EXPECT_EQ(QColor(shot.pixel(belowRows)), QColor(expected.pixel(belowRows)));
    EXPECT_EQ(QColor(shot.pixel(inFooter)), QColor(expected.pixel(inFooter)));
}

// A row waiting for its name shows a turning mini spinner beside "Naming…" in
// the secondary callout style; once named, the spinner stops and the name is
// a plain field: text only, no box around it.
TEST_F(BatchRenameFake, RowSpinsWhileNamingThenShowsAPlainNameField)
{
    const design::ScopedTimeScale moving(1);
    screens::BatchRowWidget row(actions.batch(), 0, cache.get());
    const QUrl url = QUrl::fromLocalFile(pile.filePath(u"Screenshot 1.png"_qs));
    const auto waiting = appcore::BatchRenameModel::Row::make(url);
    row.showRow(waiting, false);
    row.resize(600, 60);
    row.show();
    QApplication::processEvents();
    ASSERT_TRUE(row.isNaming());
    EXPECT_EQ(row.namingText()->text(), u"Naming\u2026"_qs);
    EXPECT_EQ(row.namingText()->font().pixelSize(), design::font(design::TextStyle::callout).pixelSize());
    EXPECT_EQ(row.namingText()->palette().color(QPalette::WindowText), design::Look::of(&row).secondary);
    EXPECT_TRUE(row.namingSpinner()->isVisible());
    EXPECT_EQ(row.namingSpinner()->size(), QSize(12, 12));
    EXPECT_TRUE(row.namingSpinner()->isSpinning());

    auto named = waiting;
    pipeline::BatchProposal proposal;
    proposal.url = url;
    proposal.stem = u"Weather"_qs;
    named.proposal = proposal;
    named.name = u"Weather"_qs;
    row.showRow(named, false);
    QApplication::processEvents();
    EXPECT_FALSE(row.isNaming());
    EXPECT_FALSE(row.namingSpinner()->isSpinning());
    QLineEdit *field = row.nameField();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->font().pixelSize(), design::font(design::TextStyle::headline).pixelSize());
    const QImage shot = testsupport::shootWidget(*field, {}, {.windowBackground = false});
    // Right of the short name, inside where a box would be drawn.
    EXPECT_EQ(shot.pixelColor(field->width() - 8, field->height() / 2).alpha(), 0);
}

TEST(BatchRenameTexts, StatusLineByPhase)
{
    using Case = appcore::BatchRenameModel::Phase::Case;
    struct Row {
        Case phase;
        qint64 rows, proposed, applied, pending;
        QString line;
    };
    const Row rows[] = {
        {Case::previewing, 5, 3, 0, 3, u"Naming 3 of 5\u2026"_qs},
        {Case::applying, 10, 10, 0, 10, u"Renaming 0 of 10\u2026"_qs},
        {Case::applying, 10, 10, 1, 9, u"Renaming 1 of 9\u2026"_qs},
        {Case::ready, 1, 1, 0, 1, u"1 screenshot \u00b7 1 selected"_qs},
        {Case::ready, 2, 2, 0, 0, u"2 screenshots \u00b7 0 selected"_qs},
    };
    for (const Row &r : rows)
        EXPECT_EQ(screens::BatchRenameView::statusLine(r.phase, r.rows, r.proposed, r.applied, r.pending),
                  r.line);
}

TEST(BatchRenameTexts, OnlyLocalFilesOfADrop)
{
    QMimeData data;
    data.setUrls({QUrl(u"https://example.com/a.png"_qs), QUrl::fromLocalFile(u"/tmp/b.png"_qs),
                  QUrl(u"smb://host/c.png"_qs)});
    EXPECT_EQ(screens::BatchRenameView::localFiles(&data),
              QList<QUrl>{QUrl::fromLocalFile(u"/tmp/b.png"_qs)});
    data.setText(u"no urls"_qs);
    QMimeData textOnly;
    textOnly.setText(u"/tmp/b.png"_qs);
    EXPECT_TRUE(screens::BatchRenameView::localFiles(&textOnly).isEmpty());
}

} // namespace
} // namespace librarytest
