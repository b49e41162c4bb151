/*
 * Drives the cleanup and batch rename screens through real widgets and events, and compares what
 * they show with the models and recorded calls behind them. Both fixtures open a section by
 * setting it on the library model and letting the event loop run before they hand out the view, so
 * a test has to call makeView first. Cleanup tests add aged files, then click cards and buttons;
 * batch tests drop files on the card, fill the model directly or build a single row. Where looks
 * matter, a widget is rendered to an image and its pixels are measured.
 */
#include "Screens/Library/LibraryFixture.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"

#include "Screens/BatchRename/BatchDropCard.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/BatchRename/BatchRowWidget.h"
#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/LibraryEmptyState.h"
#include "Screens/Library/LibraryPalette.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/Spinner.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using appcore::LibrarySection;

namespace librarytest {
namespace {

// Makes files old enough to be offered for cleanup and clicks their cards. Tests add their files
// before makeView, so the list is complete when the section opens.
class LibraryCleanupFake : public LibraryFixture {
protected:
    // A screenshot taken and last opened 60 days ago, `bytes` long.
    store::Screenshot addOld(const QString &key, int bytes)
    {
        // Sixty days is twice the 30 days that the header text names, so the hour at which a test
        // runs cannot tip a file over the limit.
        const QDateTime old = testNow().addDays(-60);
        store::Screenshot s = files.add(Shot(key, old), true, bytes);
        // The file was written a moment ago, so its own times still say today although the record
        // carries the old date. Both times are set back to agree with the record.
        EXPECT_TRUE(appcoretest::setFileTimes(s.path, old, old));
        return s;
    }
    // The returned reference points into `view`, so it is valid only while that view lives. Events
    // are processed first because the tests read the screen straight after this call.
    screens::CleanupView &cleanup()
    {
        actions.library()->setSection(LibrarySection::cleanup());
        QApplication::processEvents();
        return *view->cleanupView();
    }
    // An item view receives its mouse events on the viewport, and visualRect is in viewport
    // coordinates, so the click goes there. The row is looked up by id because the order of adding
    // need not be the order shown.
    void clickCard(screens::CleanupView &c, const store::Screenshot &s)
    {
        auto *grid = c.gridView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->rowOfId(*s.id)).center());
    }
    // Builds the expected text with SI units and one decimal in the default locale, so the tests
    // hold on machines with other number formats. In an English locale 6000 bytes becomes "6.0
    // kB".
    static QString size(qint64 bytes)
    {
        return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
    }
};

// The one screenshot is dated now, so the library has content while the cleanup list has none: the
// empty state must come from the list's own rule.
TEST_F(LibraryCleanupFake, EmptyListShowsOnlyTheEmptyState)
{
    add(Shot(u"recent"_qs, testNow()));
    makeView();
    screens::CleanupView &c = cleanup();
    EXPECT_TRUE(c.showsEmptyState());
    EXPECT_TRUE(c.emptyState()->isVisible());
    EXPECT_EQ(c.emptyState()->title(), u"Nothing to clean up"_qs);
}

// Move to Trash is the destructive action: red prominent glass with the trash
// symbol, dimmed while nothing is selected.
TEST_F(LibraryCleanupFake, TrashButtonIsRedGlassDimmedWhileTheSelectionIsEmpty)
{
    addOld(u"old"_qs, 1000);
    makeView();
    screens::CleanupView &c = cleanup();
    screens::GlassButton *trash = c.trashButton();
    // Without a window background the picture keeps the button's own alpha, which is what the
    // comparison of enabled and disabled below relies on.
    const testsupport::ShotOptions light{.windowBackground = false};
    // Inside the capsule's left end, before the symbol: only glass there.
    const QPoint glass(6, trash->height() / 2);
    const QColor red = design::PlimColor::red.light;
    const QColor enabled = testsupport::shootWidget(*trash, {}, light).pixelColor(glass);
    // The glass need not match the tint exactly: each channel may be up to 24 levels away. An
    // alpha above 200 of 255 shows that the colour is nearly solid and not a faint wash.
    EXPECT_NEAR(enabled.red(), red.red(), 24);
    EXPECT_NEAR(enabled.green(), red.green(), 24);
    EXPECT_NEAR(enabled.blue(), red.blue(), 24);
    EXPECT_GT(enabled.alpha(), 200);

    // Keeping everything empties the selection, and that is what disables the button; the test
    // never disables it directly.
    c.keepAll();
    ASSERT_FALSE(trash->isEnabled());
    const QColor disabled = testsupport::shootWidget(*trash, {}, light).pixelColor(glass);
    // The limit is relative to the enabled button: if that had an alpha of 240, the disabled one
    // would have to stay below 144.
    EXPECT_LT(disabled.alpha(), enabled.alpha() * 0.6);
}

// The summary and the line under it sit together, 1 point apart, in the
// middle of the footer's height: neither line is stretched over the bar.
TEST_F(LibraryCleanupFake, FooterTextsSitTogetherCentredInTheBar)
{
    addOld(u"old"_qs, 1000);
    makeView();
    screens::CleanupView &c = cleanup();
    const QLabel *summary = c.summaryLabel();
    const QLabel *recoverable = c.recoverableLabel();
    EXPECT_EQ(summary->font().pixelSize(), design::font(design::TextStyle::callout).pixelSize());
    EXPECT_EQ(summary->font().weight(), QFont::DemiBold);
    EXPECT_EQ(recoverable->font().pixelSize(), design::font(design::TextStyle::caption).pixelSize());
    // A label as tall as its size hint got no spare height from the layout. A stretched label
    // could still look centred, so this is checked apart from the positions.
    for (const QLabel *label : {summary, recoverable})
        EXPECT_EQ(label->height(), label->sizeHint().height()) << label->text().toStdString();
    // QRect::bottom() is top + height - 1, hence the extra -1. A summary at top 10 with height 16
    // has its bottom at 25; a second line at top 27 gives 27 - 25 - 1 = 1.
    EXPECT_EQ(recoverable->geometry().top() - summary->geometry().bottom() - 1, 1);
    const int above = summary->geometry().top();
    // The bar's last pixel row is height - 1, so this counts the rows below the text in the same
    // way as `above` counts those over it.
    const int below = summary->parentWidget()->height() - 1 - recoverable->geometry().bottom();
    // An odd number of spare rows cannot be halved: 15 become 7 and 8, so a difference of one
    // still counts as centred.
    EXPECT_LE(std::abs(above - below), 1) << above << " above, " << below << " below";
}

// The footer floats over the grid: the cards' titles and ticks that scroll
// under it are blurred, so they never compete with its own text.
TEST_F(LibraryCleanupFake, WhatScrollsUnderTheFooterIsBlurred)
{
    // Enough cards to reach beneath the footer. The check on the bare picture further down fails
    // if they do not.
    for (int i = 0; i < 16; ++i)
        addOld(QStringLiteral("old report %1").arg(i), 1000);
    makeView();
    screens::CleanupView &c = cleanup();
    QApplication::processEvents();
    QWidget *footer = c.summaryLabel()->parentWidget();
    // Finds the free stretch of the footer from the widgets themselves: the rightmost edge of the
    // two labels and, below, the leftmost edge of the buttons. Longer texts or wider buttons move
    // the stretch along.
    int textEnd = 0;
    for (const QLabel *label : {c.summaryLabel(), c.recoverableLabel()})
        textEnd = std::max(textEnd, label->geometry().right());
    int buttonsStart = footer->width();
    for (const QAbstractButton *button : footer->findChildren<QAbstractButton *>())
        buttonsStart = std::min(buttonsStart, button->geometry().left());
    // With 8 pixels taken off at both ends, more than 24 remain to be measured. On an empty
    // stretch the ripple would be 0 and the blur check would pass without having looked at
    // anything.
    ASSERT_GT(buttonsStart - textEnd, 40) << "room between the footer's texts and buttons";
    // Between the footer's texts and its buttons there is only glass: along
    // the line there where the cards beneath are busiest.
    const int left = footer->mapTo(&c, QPoint(textEnd + 8, 0)).x();
    const int right = footer->mapTo(&c, QPoint(buttonsStart - 8, 0)).x();
    const int top = footer->mapTo(&c, QPoint(0, 6)).y();
    const int bottom = footer->mapTo(&c, QPoint(0, footer->height() - 6)).y();
    // Returns the largest grey step between neighbouring pixels along one row of the free stretch.
    // A sharp edge such as 200, 200, 40 gives 160; the same fall spread out as 200, 160, 120, 80,
    // 40 gives 40. Blurring therefore lowers the result even where the overall contrast stays.
    const auto ripple = [&](const QImage &image, int y) {
        int most = 0;
        for (int x = left; x < right; ++x)
            most = std::max(most, std::abs(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y))));
        return most;
    };
    for (const bool dark : {false, true}) {
        // The footer is hidden for one picture to show what lies beneath it, then brought back so
        // that the same row can be measured through the glass.
        footer->hide();
        const QImage bare = testsupport::shootWidget(c, c.size(), {.dark = dark});
        footer->show();
        // A fixed row could fall between two cards, so the rows under the footer are searched for
        // the one with the hardest edge.
        int busiest = top;
        for (int y = top; y <= bottom; ++y)
            if (ripple(bare, y) > ripple(bare, busiest))
                busiest = y;
        // Proves that there is something to blur. Over a plain patch the limit of 12 below would
        // hold even for clear glass.
        EXPECT_GT(ripple(bare, busiest), 40) << "cards lie under the footer";
        const QImage shot = testsupport::writeWidgetShot(c, c.size(), {.dark = dark},
                                                         QStringLiteral("cleanup-footer-over-cards"));
        EXPECT_LT(ripple(shot, busiest), 12) << "the cards show through the footer";
    }
}

// The sizes 1000, 2000 and 3000 differ, so the total tells which card was left out: 6000 - 2000 =
// 4000 when the second one is kept.
TEST_F(LibraryCleanupFake, KeepingAndKeepAllChangeTheSelectionAndFooter)
{
    const store::Screenshot a = addOld(u"a.b"_qs, 1000);
    const store::Screenshot b = addOld(u"second"_qs, 2000);
    addOld(u"third"_qs, 3000);
    makeView();
    screens::CleanupView &c = cleanup();
    ASSERT_FALSE(c.showsEmptyState());
    EXPECT_EQ(c.headerText(), u"3 screenshots unopened for 30 days"_qs);
    EXPECT_EQ(c.summaryText(), u"3 selected \u00b7 "_qs + size(6000));
    EXPECT_EQ(c.trashButton()->text(), u"Move 3 to Trash"_qs);
    EXPECT_TRUE(c.trashButton()->isEnabled());
    EXPECT_EQ(view->subtitle(), u"3 screenshots"_qs);

    // A click on a selected card puts its id into the keep set, and a second click takes it out
    // again. Count and size in the footer have to follow both ways.
    clickCard(c, b);
    EXPECT_TRUE(actions.library()->cleanupKeep().contains(*b.id));
    EXPECT_EQ(c.summaryText(), u"2 selected \u00b7 "_qs + size(4000));
    clickCard(c, b);
    EXPECT_EQ(c.summaryText(), u"3 selected \u00b7 "_qs + size(6000));

    // With nothing selected the button still states its count, now 0, and is disabled, so there is
    // nothing to trash by accident.
    c.keepAllButton()->click();
    EXPECT_EQ(c.summaryText(), u"0 selected \u00b7 "_qs + size(0));
    EXPECT_EQ(c.trashButton()->text(), u"Move 0 to Trash"_qs);
    EXPECT_FALSE(c.trashButton()->isEnabled());

    // After Keep All one click releases a single card, which makes the selection exactly one and
    // enables the button again.
    clickCard(c, a);
    c.trashButton()->click();
    // The list is compared as a whole, so a second call or another action would fail here.
    // Recording the call leaves the selection as it was.
    EXPECT_EQ(actions.calls, QStringList{u"trashCleanup"_qs});
    EXPECT_EQ(actions.library()->cleanupSelection().size(), 1);
}

// Opens the batch section and plays drags on its drop card, with files from a temporary folder.
class LibraryBatchFake : public LibraryFixture {
protected:
    // Sends a drag over the drop card and drops it; whether the drop was taken.
    static bool drop(screens::BatchDropCard *card, const QList<QUrl> &urls)
    {
        // The events hold just a pointer to the data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = card->rect().center();
        // The enter event comes before the drop, as in a real drag. A copy is the one action on
        // offer; other offers have a test of their own below.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &dropped);
        // Both answers count: a card that accepted the enter but refused the drop has not taken
        // the files.
        return enter.isAccepted() && dropped.isAccepted();
    }

    screens::BatchRenameView &batch()
    {
        actions.library()->setSection(LibrarySection::batch());
        QApplication::processEvents();
        return *view->batchView();
    }

    // Removed with its contents when the fixture goes, so files do not leak from one test into the
    // next. Its folder name is also the title expected after a drop.
    QTemporaryDir pile;
};

TEST_F(LibraryBatchFake, DropsTakeLocalImagesOnly)
{
    makeView();
    screens::BatchRenameView &b = batch();
    ASSERT_EQ(b.page(), screens::BatchRenameView::Page::dropZone);
    const QString text = pile.filePath(u"notes.txt"_qs);
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The drop then names a file that exists but is no image.
    QFile(text).open(QIODevice::WriteOnly);
    const QUrl remote(u"https://example.com/shot.png"_qs);

    // A remote address alone is refused; a text file alone is taken but yields nothing.
    EXPECT_FALSE(drop(b.dropCard(), {remote}));
    EXPECT_EQ(b.page(), screens::BatchRenameView::Page::dropZone);
    EXPECT_TRUE(drop(b.dropCard(), {QUrl::fromLocalFile(text)}));
    EXPECT_EQ(b.page(), screens::BatchRenameView::Page::dropZone);
    // The highlight must end with the drop even when the drop yielded no row.
    EXPECT_FALSE(b.dropCard()->isTargeted());

    QList<QUrl> images;
    for (int i = 0; i < 2; ++i) {
        const QString path = pile.filePath(u"Screenshot %1.png"_qs.arg(i));
        ASSERT_TRUE(paintImageFile(path, i));
        images.append(QUrl::fromLocalFile(path));
    }
    // Four addresses go in and two rows come out: the remote one and the text file are left out,
    // and the images keep the order in which they were dropped.
    EXPECT_TRUE(drop(b.dropCard(), {images.at(0), remote, QUrl::fromLocalFile(text), images.at(1)}));
    EXPECT_EQ(b.page(), screens::BatchRenameView::Page::preview);
    ASSERT_EQ(actions.batch()->rows().size(), 2);
    EXPECT_EQ(actions.batch()->rows().at(0).url, images.at(0));
    EXPECT_EQ(b.titleText(), QFileInfo(pile.path()).fileName());
    // No name has been proposed yet, so the count starts at 0 of 2. Until names arrive the rows
    // show as naming, their boxes cannot be ticked and the rename button stays disabled.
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
TEST_F(LibraryBatchFake, DropsAreTakenAsCopiesNeverAsMoves)
{
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    struct Case {
        Qt::DropActions offered;
        // Empty when the card is to refuse the drag.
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
        // A new card and spy for each case, so the highlight and the signal count start from
        // nothing.
        screens::BatchDropCard card;
        card.resize(400, 200);
        QSignalSpy dropped(&card, &screens::BatchDropCard::dropped);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = card.rect().center();
        // Enter, move and drop each carry their own answer, so each is checked; a correct enter
        // says nothing about the action set on the drop.
        QDragEnterEvent enter(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &enter);
        QDragMoveEvent move(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &move);
        // Read before the drop is sent, because the drop ends the highlight.
        EXPECT_EQ(card.isTargeted(), c.taken.has_value());
        QDropEvent drop(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &drop);
        EXPECT_EQ(screens::BatchDropCard::takenAction(c.offered), c.taken);
        EXPECT_EQ(enter.isAccepted(), c.taken.has_value());
        EXPECT_EQ(move.isAccepted(), c.taken.has_value());
        EXPECT_EQ(drop.isAccepted(), c.taken.has_value());
        EXPECT_EQ(dropped.count(), c.taken ? 1 : 0);
        // A refused drag has no action to compare, and reading the empty optional would be
        // undefined.
        if (c.taken) {
            EXPECT_EQ(enter.dropAction(), *c.taken);
            EXPECT_EQ(move.dropAction(), *c.taken);
            EXPECT_EQ(drop.dropAction(), *c.taken);
        }
    }
}

// The backdrop shows through the whole preview: bare behind the list, under
// window glass behind the footer.
TEST_F(LibraryBatchFake, PreviewListAndFooterStandOnTheBackdrop)
{
    // Set before the view is made and held to the end of the test, so the view and its picture
    // share the dark appearance.
    const testsupport::ShotOptions dark{.dark = true};
    const testsupport::ShotAppearance appearance(dark);
    makeView();
    screens::BatchRenameView &b = batch();
    const QString path = pile.filePath(u"Screenshot 1.png"_qs);
    ASSERT_TRUE(paintImageFile(path, 1));
    actions.batch()->dropItems({QUrl::fromLocalFile(path)});
    QApplication::processEvents();
    ASSERT_EQ(b.page(), screens::BatchRenameView::Page::preview);
    // The footer is found by its object name, which therefore has to stay in step with the view.
    const QWidget *footer = b.findChild<QWidget *>(u"batchFooter"_qs);
    ASSERT_TRUE(footer);
    const QRect footerRect(footer->mapTo(&b, QPoint(0, 0)), footer->size());

    const QImage shot = testsupport::shootWidget(b, {}, dark);
    // Builds the expected picture with the design system's own painting: the subtle backdrop over
    // the whole view, then window glass over the footer's rectangle. The order matters, since the
    // glass goes on top of the backdrop.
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

    // One row fills little of the list, so 40 points above the footer nothing lies over the
    // backdrop.
    const QPoint belowRows(footerRect.center().x(), footerRect.top() - 40);
    const QPoint inFooter = footerRect.center();
    EXPECT_EQ(QColor(shot.pixel(belowRows)), QColor(expected.pixel(belowRows)));
    EXPECT_EQ(QColor(shot.pixel(inFooter)), QColor(expected.pixel(inFooter)));
}

// A row waiting for its name shows a turning mini spinner beside "Naming…" in
// the secondary callout style; once named, the spinner stops and the name is
// a plain field: text only, no box around it.
TEST_F(LibraryBatchFake, RowSpinsWhileNamingThenShowsAPlainNameField)
{
    // A scale of 1 turns motion on for this test; without motion there would be no turning to
    // check.
    const design::ScopedTimeScale moving(1);
    screens::BatchRowWidget row(actions.batch(), 0, cache.get());
    const QUrl url = QUrl::fromLocalFile(pile.filePath(u"Screenshot 1.png"_qs));
    // Made from an address alone, the row has no proposal yet, and that is what counts as waiting.
    const auto waiting = appcore::BatchRenameModel::Row::make(url);
    row.showRow(waiting, false);
    row.resize(600, 60);
    row.show();
    QApplication::processEvents();
    ASSERT_TRUE(row.isNaming());
    EXPECT_EQ(row.namingText()->text(), u"Naming\u2026"_qs);
    EXPECT_EQ(row.namingText()->font().pixelSize(), design::font(design::TextStyle::callout).pixelSize());
    EXPECT_EQ(row.namingText()->palette().color(QPalette::WindowText),
              screens::LibraryPalette::resolve(&row).secondary);
    EXPECT_TRUE(row.namingSpinner()->isVisible());
    EXPECT_EQ(row.namingSpinner()->size(), QSize(12, 12));
    EXPECT_TRUE(row.namingSpinner()->isSpinning());

    // Starts as a copy of the waiting row and adds just the proposal and the name. It goes to the
    // same widget, so the change from one state to the other is tested too.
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
    // With no window background, a fill or frame of the field would leave some alpha at the
    // sampled point.
    const QImage shot = testsupport::shootWidget(*field, {}, {.windowBackground = false});
    // Right of the short name, inside where a box would be drawn.
    EXPECT_EQ(shot.pixelColor(field->width() - 8, field->height() / 2).alpha(), 0);
}

// While previewing, the line counts proposals against rows: 3 of 5. When ready it gives the rows
// and the pending ones as selected, with the singular for a single row. The function is static, so
// no view is needed.
TEST(LibraryBatchTexts, StatusLineByPhase)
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

TEST(LibraryBatchTexts, OnlyLocalFilesOfADrop)
{
    QMimeData data;
    // An address counts as local by its file scheme: both https and smb are left out, although smb
    // often names a file share.
    data.setUrls({QUrl(u"https://example.com/a.png"_qs), QUrl::fromLocalFile(u"/tmp/b.png"_qs),
                  QUrl(u"smb://host/c.png"_qs)});
    EXPECT_EQ(screens::BatchRenameView::localFiles(&data),
              QList<QUrl>{QUrl::fromLocalFile(u"/tmp/b.png"_qs)});
    data.setText(u"no urls"_qs);
    // Text that merely looks like a path is no list of addresses, so it yields nothing.
    QMimeData textOnly;
    textOnly.setText(u"/tmp/b.png"_qs);
    EXPECT_TRUE(screens::BatchRenameView::localFiles(&textOnly).isEmpty());
}

} // namespace
} // namespace librarytest
