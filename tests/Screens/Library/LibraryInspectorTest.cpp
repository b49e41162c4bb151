/*
 * Drives the inspector pane and the sidebar of a LibraryView and checks what they show and which
 * commands they send. Each view test puts rows in the store, builds the view with makeView, moves
 * the selection or section through actions.library(), then reads the widgets or compares
 * actions.calls with the expected strings. Rows changed while a view is open are followed by
 * reload() so that the widgets see them. Times are relative to testNow(), and two tests move clock
 * by hand to age a rename without waiting.
 */
#include "Screens/Library/LibraryFixture.h"

#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryInspector.h"
#include "Screens/Library/LibrarySidebar.h"
#include "Screens/Shared/ElidedLabel.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using appcore::LibrarySection;

namespace librarytest {
namespace {

using LibraryInspectorFake = LibraryFixture;

// The reference points into the grid of v, so it is good for as long as that view lives.
screens::LibraryInspector &inspectorOf(screens::LibraryView &v)
{
    return *v.grid()->inspector();
}

// Replaces the whole text and presses Return. setText emits textChanged but not textEdited, so a
// draft seen after this call cannot depend on textEdited.
void submit(screens::LibraryInspector &inspector, const QString &text)
{
    inspector.nameField()->setText(text);
    QTest::keyClick(inspector.nameField(), Qt::Key_Return);
}

TEST_F(LibraryInspectorFake, ShowsNothingWithoutAVisibleSelection)
{
    addWeek();
    screens::LibraryView &v = makeView();
    actions.library()->setSelection(std::nullopt);
    EXPECT_FALSE(inspectorOf(v).shown());
    // The id is taken while the section still lists the whole week. After the switch to today, the
    // last visible item would itself be one of today's and the second check would select something
    // visible.
    const qint64 older = actions.library()->visibleItems().last().id.value();
    actions.library()->setSection(LibrarySection::today());
    actions.library()->setSelection(older); // not among today's
    EXPECT_FALSE(inspectorOf(v).shown());
}

TEST_F(LibraryInspectorFake, ReturnRenamesOnlyAChangedNameAsTyped)
{
    add(Shot(u"Budget"_qs, testNow()));
    screens::LibraryView &v = makeView();
    screens::LibraryInspector &inspector = inspectorOf(v);
    // Nothing above sets a selection, so this also relies on a new view having its one card
    // selected already.
    ASSERT_TRUE(inspector.shown());
    EXPECT_EQ(inspector.draft(), u"Budget"_qs);
    // Each pair is the typed text and the calls it must cause. The unchanged stem causes none; an
    // empty name, a typed extension and outer spaces are passed on untouched, since the field does
    // not judge or trim a name. The brackets in the recorded call make those spaces visible.
    const std::pair<QString, QStringList> cases[] = {
        {u"Budget"_qs, {}},
        {u""_qs, {u"rename Budget.png to []"_qs}},
        {u"report.png"_qs, {u"rename Budget.png to [report.png]"_qs}},
        {u"  spaced  "_qs, {u"rename Budget.png to [  spaced  ]"_qs}},
    };
    for (const auto &[typed, calls] : cases) {
        // Without this, a case would also see the calls of the cases before it. The recorded
        // renames do not change the row, which is why each expected call still starts from
        // Budget.png.
        actions.calls.clear();
        submit(inspector, typed);
        EXPECT_EQ(actions.calls, calls) << typed.toStdString();
        // A failed or pending rename leaves the typed text in the field.
        EXPECT_EQ(inspector.draft(), typed);
    }
}

TEST_F(LibraryInspectorFake, DraftStartsAgainForAnotherScreenshotEvenWithTheSameName)
{
    // Two files called Notes.png in different folders.
    store::Screenshot a = add(Shot(u"Notes"_qs, testNow()));
    store::Screenshot b = a;
    // The copy must become a row of its own: it gets a new id on insertion, and another path and
    // hash, while currentName stays equal to that of a.
    b.id.reset();
    b.path = QFileInfo(a.path).path() + u"/other/Notes.png"_qs;
    b.contentHash = u"hash-other"_qs;
    b.createdAt = testNow().addSecs(-5);
    // The returned row replaces b because setSelection and updateScreenshot below need the id
    // given on insertion.
    b = files.store->insertScreenshot(b);
    screens::LibraryView &v = makeView();
    screens::LibraryInspector &inspector = inspectorOf(v);
    actions.library()->setSelection(a.id);
    // Typed but not submitted, so the text belongs to a alone. A pane that compared names instead
    // of ids would see "Notes" both times and carry this text over to b.
    inspector.nameField()->setText(u"typed for a"_qs);
    actions.library()->setSelection(b.id);
    EXPECT_EQ(inspector.draft(), u"Notes"_qs);
    // Submitting the stem b already has sends nothing, which shows that the field now compares
    // against b.
    submit(inspector, u"Notes"_qs);
    EXPECT_TRUE(actions.calls.isEmpty());
    // The selected screenshot renamed elsewhere: the field takes its new stem.
    b.currentName = u"Meeting notes.png"_qs;
    files.store->updateScreenshot(b);
    // The selection stays on the same id here, so the field has to notice the new name and not
    // merely a change of selection.
    actions.library()->reload();
    EXPECT_EQ(inspector.draft(), u"Meeting notes"_qs);
}

TEST_F(LibraryInspectorFake, ALongNameShowsItsStart)
{
    const QString name = u"Quarterly Budget Review for the Northern Region Sales Team 2026-12-16"_qs;
    add(Shot(name, testNow()));
    screens::LibraryView &v = makeView();
    QLineEdit *field = inspectorOf(v).nameField();
    // The name has to be wider than the field, or its start would be in view wherever the cursor
    // stood.
    ASSERT_GT(field->fontMetrics().horizontalAdvance(name), field->width());
    // A QLineEdit scrolls to keep its cursor visible and setText leaves the cursor at the end, so
    // a long name shows its start when the cursor is put back to 0.
    EXPECT_EQ(field->cursorPosition(), 0);
}

TEST_F(LibraryInspectorFake, FactsTagsNoteAndCommandsFollowTheRecord)
{
    store::Screenshot full = add(Shot(u"Invoice"_qs, testNow()).flaggedAs(u"cardNumber"_qs));
    // 300 seconds before testNow() is what the pane must read as "5 minutes ago"; the namer kind
    // set next supplies the text after the dot.
    full.processedAt = testNow().addSecs(-300);
    full.namerKind = u"textOnly"_qs;
    full.category = u"receipt"_qs;
    full.app = u"Safari Web"_qs;
    full.width = 1440;
    full.height = 900;
    // The two spaces are deliberate: splitting must give two chips with no empty one between them.
    full.tags = u"bills  october"_qs;
    files.store->updateScreenshot(full);
    store::Screenshot bare =
        add(Shot(u"Bare"_qs, testNow().addSecs(-60)).withStatus(store::ScreenshotStatus::pending));
    // Cleared explicitly, because a row made from Shot can carry a processedAt, as the tests
    // further down rely on. With both fields empty the pane has no time and no suffix to show.
    bare.processedAt.reset();
    bare.namerKind.reset();
    files.store->updateScreenshot(bare);

    screens::LibraryView &v = makeView();
    screens::LibraryInspector &inspector = inspectorOf(v);
    const QString folder = QFileInfo(full.path).path();
    actions.library()->setSelection(full.id);
    using Facts = QList<std::pair<QString, QString>>;
    // Compared as a list, so the order of the facts is checked together with their text.
    EXPECT_EQ(inspector.facts(), (Facts{{u"Renamed"_qs, u"5 minutes ago \u00b7 text"_qs},
                                        {u"Category"_qs, u"Receipt"_qs},
                                        {u"App"_qs, u"Safari Web"_qs},
                                        {u"Folder"_qs, folder},
                                        {u"Size"_qs, u"1440 \u00d7 900"_qs}}));
    EXPECT_EQ(inspector.tagChips(), (QStringList{u"bills"_qs, u"october"_qs}));
    EXPECT_TRUE(inspector.offersUndo());
    // The sensitive note: its text beside the eye.slash symbol, both orange.
    ASSERT_TRUE(inspector.sensitiveText()->isVisible());
    EXPECT_EQ(inspector.sensitiveText()->text(), u"Sensitive values were kept out of the name."_qs);
    const QColor orange = design::PlimColor::orange.light;
    EXPECT_EQ(inspector.sensitiveText()->palette().color(QPalette::WindowText), orange);
    ASSERT_TRUE(inspector.sensitiveIcon()->isVisible());
    const QImage eye = inspector.sensitiveIcon()->pixmap().toImage();
    // The symbol's edges may be blended with transparency and would not match, so a single pixel
    // of exactly the right colour is enough and ends both loops.
    bool orangeInk = false;
    for (int y = 0; y < eye.height() && !orangeInk; ++y)
        for (int x = 0; x < eye.width() && !orangeInk; ++x)
            orangeInk = eye.pixelColor(x, y) == orange;
    EXPECT_TRUE(orangeInk);

    actions.library()->setSelection(bare.id);
    EXPECT_FALSE(inspector.sensitiveText()->isVisible());
    // "Renamed" keeps its place with an empty value when there is no time, while Category, App and
    // Size are left out altogether.
    EXPECT_EQ(inspector.facts(), (Facts{{u"Renamed"_qs, QString()}, {u"Folder"_qs, folder}}));
    EXPECT_TRUE(inspector.tagChips().isEmpty());
    EXPECT_FALSE(inspector.offersUndo());

    actions.calls.clear();
    // Clicks whatever push buttons the pane offers for the bare row. Undo is not offered there, so
    // "renameAgain" is the one call expected from this loop. isVisibleTo asks about visibility
    // within the pane, whatever the state of the window around it.
    for (QPushButton *b : inspector.findChildren<QPushButton *>())
        if (b->isVisibleTo(&inspector))
            b->click();
    // This button is found by its accessible name. A visible QPushButton of that name would have
    // been clicked by the loop above as well, and "reveal" would then appear twice.
    for (QAbstractButton *b : inspector.findChildren<QAbstractButton *>())
        if (b->accessibleName() == u"Show in Folder"_qs)
            b->click();
    EXPECT_EQ(actions.calls, (QStringList{u"renameAgain Bare.png"_qs, u"reveal Bare.png"_qs}));
}

// At the window's first size, with a full page of text on screen, the
// commands are in view without scrolling: they stand under the details.
TEST_F(LibraryInspectorFake, CommandsAreInReachAtTheFirstWindowSize)
{
    QStringList lines;
    // Thirty long lines make the text far taller than the pane, so commands placed after it would
    // fall out of view.
    for (int i = 1; i <= 30; ++i)
        lines.append(u"Line %1 of the text on screen, long enough to wrap once in the pane"_qs.arg(i));
    store::Screenshot shot = add(Shot(u"Invoice"_qs, testNow()).withText(lines.join(u'\n')));
    shot.category = u"receipt"_qs;
    shot.app = u"Browser"_qs;
    shot.width = 1440;
    shot.height = 900;
    shot.tags = u"bills october"_qs;
    files.store->updateScreenshot(shot);

    // The library window's 980 × 640 less its menu bar.
    screens::LibraryView &v = makeView(QSize(980, 616));
    screens::LibraryInspector &inspector = inspectorOf(v);
    actions.library()->setSelection(shot.id);
    // The layout has to settle before positions are measured.
    QApplication::processEvents();
    ASSERT_TRUE(inspector.shown());
    const QRect pane = inspector.rect();
    int commands = 0;
    for (QAbstractButton *b : inspector.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&inspector) ||
            !(b->text() == u"Rename Again"_qs || b->text() == u"Undo"_qs || b->accessibleName() == u"Show in Folder"_qs))
            continue;
        ++commands;
        // A button's own position is relative to its parent, which may be nested, so it is mapped
        // into the pane first. contains() then asks for the whole button and not just its top
        // edge.
        const QRect at(b->mapTo(&inspector, QPoint(0, 0)), b->size());
        EXPECT_TRUE(pane.contains(at)) << b->text().toStdString() << " at " << at.y() << " of " << pane.height();
    }
    // Guards the loop: if no button matched, none of the checks inside it would run and the test
    // would pass for nothing.
    EXPECT_EQ(commands, 3);
}

TEST_F(LibraryInspectorFake, RelativeTimesFollowTheClockWhileTheWindowStaysOpen)
{
    // The window is made once and kept for the life of the program; a rename
    // hours later is "1 minute ago", not "in 2 hours".
    store::Screenshot shot = add(Shot(u"Budget"_qs, testNow().addSecs(-303)));
    screens::LibraryView &v = makeView();
    screens::LibraryInspector &inspector = inspectorOf(v);
    screens::LibraryGridModel *cards = v.grid()->gridModel();
    // value(0) gives an empty pair when there are no facts, so a missing row fails the comparison
    // instead of stopping the program.
    const auto renamedFact = [&] { return inspector.facts().value(0).second; };
    // The row is looked up by id at each call, because a reload may rebuild the model's rows.
    const auto cardLabel = [&] {
        return cards->data(cards->index(cards->rowOfId(*shot.id)), Qt::AccessibleTextRole).toString();
    };
    actions.library()->setSelection(shot.id);
    EXPECT_TRUE(renamedFact().startsWith(u"5 minutes ago"_qs)) << renamedFact().toStdString();
    EXPECT_TRUE(cardLabel().contains(u"5 minutes ago"_qs)) << cardLabel().toStdString();

    // Two hours pass and the rename is put 60 seconds before the new time. Measured from the old
    // time it would lie 7140 seconds ahead, so a time captured when the window was made would read
    // as the future.
    clock = testNow().addSecs(2 * 3600);
    shot.processedAt = clock.addSecs(-60);
    files.store->updateScreenshot(shot);
    actions.library()->reload();
    QApplication::processEvents();
    EXPECT_TRUE(renamedFact().startsWith(u"1 minute ago"_qs)) << renamedFact().toStdString();
    EXPECT_TRUE(cardLabel().contains(u"1 minute ago"_qs)) << cardLabel().toStdString();
}

// The pane wakes when its "Renamed" time next reads otherwise, and only while
// it shows one; a pane shown again reads the clock at once.
TEST_F(LibraryInspectorFake, RenamedTimeStaysTrueWhileThePaneShowsIt)
{
    const store::Screenshot shot = add(Shot(u"Budget"_qs, testNow()));
    // At 59.9 seconds the text is still "59 seconds ago" and becomes "1 minute ago" 100 ms later,
    // which is the interval expected below.
    clock = shot.processedAt->addMSecs(59900);
    screens::LibraryView &v = makeView();
    screens::LibraryInspector &inspector = inspectorOf(v);
    const QTimer &timer = inspector.renamedTimeTimer();
    const auto renamedFact = [&] { return inspector.facts().value(0).second; };
    actions.library()->setSelection(shot.id);
    EXPECT_TRUE(renamedFact().startsWith(u"59 seconds ago"_qs)) << renamedFact().toStdString();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 100);

    // The clock moves before events are processed, so when the real timer fires about 100 ms later
    // the pane reads exactly 60 seconds.
    clock = clock.addMSecs(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return renamedFact().startsWith(u"1 minute ago"_qs); }, 30000))
        << renamedFact().toStdString();
    // facts() could be right while the label on screen is stale, so the label's own text is
    // compared too.
    const auto *value = inspector.findChild<screens::ElidedLabel *>(u"factValue"_qs);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), renamedFact());
    EXPECT_TRUE(timer.isActive());
    // From exactly 60 seconds the text next changes at 120, so the pane sleeps a full minute
    // instead of waking each second.
    EXPECT_EQ(timer.interval(), 60000);

    v.hide();
    EXPECT_FALSE(timer.isActive());
    // 60 + 600 gives 660 seconds, exactly 11 minutes, so showing the pane must refresh the text
    // and start another full 60000 ms wait.
    clock = clock.addSecs(600);
    v.show();
    QApplication::processEvents();
    EXPECT_TRUE(renamedFact().startsWith(u"11 minutes ago"_qs)) << renamedFact().toStdString();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 60000);

    // With no screenshot there is no time to keep true, so the timer must stop although the window
    // is still visible.
    actions.library()->setSelection(std::nullopt);
    EXPECT_FALSE(timer.isActive());
}

// One surface colour whether a screenshot is selected or not.
TEST_F(LibraryInspectorFake, PaneKeepsTheSurfaceColourWithAndWithoutSelection)
{
    add(Shot(u"Budget"_qs, testNow()));
    const testsupport::ShotOptions dark{.dark = true};
    // A named object, so it lasts to the end of the test and covers the making of the view and
    // both pictures.
    const testsupport::ShotAppearance appearance(dark);
    screens::LibraryView &v = makeView();
    screens::LibraryInspector &inspector = inspectorOf(v);
    ASSERT_TRUE(inspector.shown());
    // The expected colour is made by painting the surface over the window background in a single
    // pixel. A translucent surface is then blended by the same arithmetic as in the pane. The
    // QPainter is a temporary and has ended before the pixel is read.
    QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
    expected.fill(design::SystemColor::windowBackground.dark);
    QPainter(&expected).fillRect(expected.rect(), design::PlimColor::surface.dark);
    // Both pictures are read at this one point near the bottom left, which has to stay free of the
    // pane's own content.
    const QPoint corner(10, inspector.height() - 10);

    const QImage selected = testsupport::shootWidget(inspector, {}, dark);
    EXPECT_EQ(QColor(selected.pixel(corner)), QColor(expected.pixel(0, 0)));
    actions.library()->setSelection(std::nullopt);
    ASSERT_FALSE(inspector.shown());
    const QImage empty = testsupport::shootWidget(inspector, {}, dark);
    EXPECT_EQ(QColor(empty.pixel(corner)), QColor(expected.pixel(0, 0)));
}

TEST(LibraryInspectorTexts, SuffixFolderAndTags)
{
    // A kind that is not known gives no suffix, just like a missing one.
    const std::pair<std::optional<QString>, QString> suffixes[] = {
        {u"imageAndText"_qs, u" \u00b7 image + text"_qs},
        {u"textOnly"_qs, u" \u00b7 text"_qs},
        {u"heuristic"_qs, u" \u00b7 basic"_qs},
        {u"manual"_qs, u" \u00b7 by you"_qs},
        {u"other"_qs, QString()},
        {std::nullopt, QString()},
    };
    for (const auto &[kind, suffix] : suffixes)
        EXPECT_EQ(screens::LibraryInspector::namerSuffix(kind), suffix);
    const QString home = QDir::homePath();
    EXPECT_EQ(screens::LibraryInspector::folderText(home + u"/Pictures/a.png"_qs), u"~/Pictures"_qs);
    EXPECT_EQ(screens::LibraryInspector::folderText(home + u"/a.png"_qs), u"~"_qs);
    // Home is shortened only where a path component ends. With home /home/a, the folder /home/ax
    // merely shares the letters and must stay as it is.
    EXPECT_EQ(screens::LibraryInspector::folderText(home + u"x/a.png"_qs), home + u"x"_qs);
    EXPECT_EQ(screens::LibraryInspector::splitTags(u" a  b "_qs), (QStringList{u"a"_qs, u"b"_qs}));
}

using LibrarySidebarFake = LibraryFixture;

// Flattens the sidebar into one list for comparison. A row without a section is a heading and gets
// "# "; a count is added from 1 up, so Today with 3 gives "Today 3", while a count of 0 and no
// count look alike.
QStringList rowTexts(const screens::LibrarySidebar &sidebar)
{
    QStringList texts;
    for (const auto &row : sidebar.rows())
        texts.append(row.section
                         ? row.title + (row.count && *row.count >= 1 ? u" "_qs + QString::number(*row.count)
                                                                     : QString())
                         : u"# "_qs + row.title);
    return texts;
}

TEST_F(LibrarySidebarFake, ListsSectionsCountsCategoriesAndFolders)
{
    screens::LibraryView &v = makeView();
    // With an empty library the Categories and Folders headings are absent too, not just their
    // rows.
    EXPECT_EQ(rowTexts(*v.sidebar()),
              (QStringList{u"# Library"_qs, u"All Screenshots"_qs, u"Today"_qs, u"Flagged"_qs, u"# Tools"_qs,
                           u"Cleanup"_qs, u"Batch Rename"_qs}));
    addWeek();
    add(Shot(u"Another code"_qs, testNow().addDays(-3)).inCategory(u"code"_qs));
    // A category the sidebar does not know is counted under Other.
    add(Shot(u"Strange"_qs, testNow().addDays(-3)).inCategory(u"strange"_qs));
    // Both folders end in the same name, so their titles are equal. The second argument holds the
    // id of the one that must carry the warning symbol.
    actions.setFolders(
        {watchedFolder(1, u"/home/a/Desktop/Screenshots"_qs), watchedFolder(2, u"/media/b/Screenshots"_qs)},
        {2});
    actions.setReminder(12);
    actions.library()->reload();
    EXPECT_EQ(
        rowTexts(*v.sidebar()),
        (QStringList{u"# Library"_qs, u"All Screenshots 8"_qs, u"Today 3"_qs, u"Flagged 1"_qs, u"# Tools"_qs,
                     u"Cleanup 12"_qs, u"Batch Rename"_qs, u"# Categories"_qs, u"Receipts 1"_qs, u"Code 2"_qs,
                     u"Designs 1"_qs, u"Other 1"_qs, u"# Folders"_qs, u"Screenshots"_qs, u"Screenshots"_qs}));
    const auto &rows = v.sidebar()->rows();
    // Positions count the headings as well: "# Folders" is row 12, so the two folders are rows 13
    // and 14.
    EXPECT_EQ(rows.at(13).symbol, u"folder"_qs);
    EXPECT_EQ(rows.at(14).symbol, u"exclamationmark.triangle"_qs);
    EXPECT_EQ(rows.at(14).section, LibrarySection::folder(2));
    EXPECT_EQ(screens::LibrarySidebar::categorySymbol(u"chart"_qs), u"chart.bar"_qs);
    EXPECT_EQ(screens::LibrarySidebar::categorySymbol(u"anything"_qs), u"square.dashed"_qs);
}

TEST_F(LibrarySidebarFake, ChoosingClearsTheSearchFirstAndSettingsHasNoRow)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *library = actions.library();
    screens::LibrarySidebar &sidebar = *v.sidebar();
    EXPECT_EQ(sidebar.highlighted(), LibrarySection::all());

    search(u"kitchen"_qs);
    // Even when the section does not change, choosing it has to clear the query and its results,
    // or the search would stay on screen.
    sidebar.choose(LibrarySection::all()); // the section already shown
    EXPECT_TRUE(library->search()->query().isEmpty());
    EXPECT_TRUE(library->search()->results().isEmpty());
    EXPECT_EQ(library->section(), LibrarySection::all());

    search(u"kitchen"_qs);
    sidebar.settingsButton()->click();
    EXPECT_TRUE(library->search()->query().isEmpty());
    EXPECT_EQ(library->section(), LibrarySection::settings());
    // Settings is not in the list, so no row is highlighted and the checked button shows where the
    // user is.
    EXPECT_EQ(sidebar.highlighted(), std::nullopt);
    EXPECT_TRUE(sidebar.settingsButton()->isChecked());
    EXPECT_EQ(v.detail(), screens::LibraryDetail::settings);

    // A click on a row leaves the settings page.
    const int todayRow = 2;
    // visualItemRect is given in viewport coordinates, so the click goes to the viewport. Row 2 is
    // Today because the "# Library" heading takes row 0.
    QListWidget *list = sidebar.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(todayRow)).center());
    EXPECT_EQ(library->section(), LibrarySection::today());
    EXPECT_EQ(sidebar.highlighted(), LibrarySection::today());
    EXPECT_FALSE(sidebar.settingsButton()->isChecked());
}

} // namespace
} // namespace librarytest
