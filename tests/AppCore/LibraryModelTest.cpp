/*
 * Drives a LibraryModel over a real temporary library and checks what it lists, counts, selects,
 * logs and announces. SmallLibrary records the screenshots and makes models that share its store
 * and its fixed clock. The tests then change the store directly and call reload to bring the new
 * state into the model; a change of section reloads by itself. A search changes what is visible at
 * once, but the selection is repaired only at the next reload. Renaming a table through a second
 * connection shows what failed reads leave in the model.
 */
#include "AppCore/LibraryModel.h"
#include "LibraryFiles.h"
#include "Support/QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

using appcore::LibraryModel;
using appcore::LibrarySection;
using appcoretest::keysOf;
using testsupport::LogCapture;
using appcoretest::Shot;
using appcoretest::utc;
using namespace Qt::Literals::StringLiterals;

namespace {

// A library of four visible screenshots and two hidden ones, seen at noon UTC
// on 1 June 2026.
struct SmallLibrary {
    // The times are counted back from noon: a is at 10:00 and b at 08:00 on 1 June, c at noon on
    // 31 May and d at noon on 29 May. So a and b are today's, c is yesterday's and d gets a dated
    // group.
    SmallLibrary()
    {
        // The folder has to be recorded first, because a and d are filed under the id it gets.
        desk = *files.store->upsertWatchedFolder(u"/home/a/Desktop"_s, std::nullopt, false).id;
        files.add(Shot(u"a"_s, now.addSecs(-2 * 3600)).inCategory(u"receipt"_s).inFolder(desk));
        files.add(Shot(u"b"_s, now.addSecs(-4 * 3600)).inCategory(u"code"_s).flaggedAs(u"apiKey"_s));
        files.add(Shot(u"c"_s, now.addDays(-1)).inCategory(u"receipt"_s).withText(u"kitten on a sofa"_s));
        files.add(Shot(u"d"_s, now.addDays(-3)).inFolder(desk));
        // The two hidden rows are newer than a, so if one were listed it would come first and
        // change both the order and the selection. This one would also raise the receipt count
        // from 2 to 3.
        files.add(Shot(u"hidden-missing"_s, now.addSecs(-60))
                      .inCategory(u"receipt"_s)
                      .withStatus(store::ScreenshotStatus::missing));
        files.add(Shot(u"hidden-skipped"_s, now.addSecs(-30)).withStatus(store::ScreenshotStatus::skipped));
    }

    // The model has loaded nothing until reload or a change of section. Its clock refers back to
    // this object, so the library must outlive the model; the tests declare the library first for
    // that reason. UTC keeps the day limits apart from the machine's zone.
    std::unique_ptr<LibraryModel> model()
    {
        return std::make_unique<LibraryModel>(
            files.store, [this] { return now; }, QTimeZone::utc());
    }
    // Nothing is checked before dereferencing, so the key must still have its row in the store;
    // after a deletion the id can no longer be asked for.
    qint64 idOf(const QString &key) const { return *files.store->screenshotAtPath(files.pathOf(key))->id; }

    appcoretest::LibraryFiles files;
    QDateTime now = utc(2026, 6, 1);
    qint64 desk = 0;
};

TEST(LibraryModelTest, SectionsListTheirScreenshotsAndTheCountsCoverTheLibrary)
{
    SmallLibrary library;
    auto model = library.model();
    model->reload();

    // The hidden rows count nowhere. d has no category, so the categories add up to 3 while all is
    // 4.
    store::LibraryCounts counts;
    counts.all = 4;
    counts.today = 2;
    counts.flagged = 1;
    counts.categories = {{u"receipt"_s, 2}, {u"code"_s, 1}};
    EXPECT_EQ(model->counts(), counts);

    const struct {
        LibrarySection section;
        QStringList expected;
    } cases[] = {
        {LibrarySection::today(), {u"a"_s, u"b"_s}},
        {LibrarySection::all(), {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {LibrarySection::flagged(), {u"b"_s}},
        {LibrarySection::category(u"receipt"_s), {u"a"_s, u"c"_s}},
        {LibrarySection::category(u"code"_s), {u"b"_s}},
        {LibrarySection::category(u"chat"_s), {}},
        {LibrarySection::folder(library.desk), {u"a"_s, u"d"_s}},
        {LibrarySection::folder(library.desk + 1), {}},
        {LibrarySection::batch(), {}},
        {LibrarySection::settings(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section.sectionTitle().toStdString());
        model->setSection(c.section);
        EXPECT_EQ(keysOf(model->items()), c.expected);
        EXPECT_EQ(keysOf(model->visibleItems()), c.expected);
        // The selection carries over from row to row and is repaired by each switch: a stays
        // through today and all, gives way to b in flagged, returns with receipt, and becomes none
        // in the empty chat section.
        EXPECT_EQ(model->selection(),
                  c.expected.isEmpty() ? std::nullopt : std::optional(library.idOf(c.expected.first())));
    }

    // The table ended in settings, which has no list, so the day groups need a section with rows
    // again.
    model->setSection(LibrarySection::all());
    QStringList titles;
    for (const appcore::ScreenshotDayGroup &group : model->dayGroups())
        titles.append(group.title + u':' + keysOf(group.items).join(u','));
    // The model was given no locale, so the expected title for d is built with the default one. A
    // fixed English text would fail on a machine set to another language.
    EXPECT_EQ(titles, (QStringList{u"Today:a,b"_s, u"Yesterday:c"_s,
                                   QLocale().toString(QDate(2026, 5, 29), u"dddd, d MMMM") + u":d"_s}));

    const store::Screenshot c = *library.files.store->screenshotAtPath(library.files.pathOf(u"c"_s));
    EXPECT_EQ(model->recognizedText(c), u"kitten on a sofa"_s);
    // Text is looked up by id, so a copy of c without its id finds nothing, although its other
    // fields are the same.
    store::Screenshot unsaved = c;
    unsaved.id.reset();
    EXPECT_EQ(model->recognizedText(unsaved), QString());
}

// Each case starts from a reloaded model over a fresh library in the all
// section with `a` selected, changes something, reloads and checks the selection.
TEST(LibraryModelTest, ReloadKeepsAVisibleSelectionElseSelectsTheFirstVisible)
{
    // The expected screenshot is given by key, as each case builds its own library and the id is
    // known only then. No key means that nothing may be selected after the reload.
    struct Case {
        const char *name;
        std::function<void(SmallLibrary &, LibraryModel &)> change;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"nothing selected: the first", [](SmallLibrary &, LibraryModel &m) { m.setSelection(std::nullopt); },
         u"a"_s},
        {"still visible, not the first: kept",
         [](SmallLibrary &l, LibraryModel &m) { m.setSelection(l.idOf(u"c"_s)); }, u"c"_s},
        {"an id nobody has: the first", [](SmallLibrary &, LibraryModel &m) { m.setSelection(999); }, u"a"_s},
        {"removed from the library: the first",
         [](SmallLibrary &l, LibraryModel &m) {
             // d is selected while its row still exists, which leaves the model holding an id that
             // the next reload cannot find.
             m.setSelection(l.idOf(u"d"_s));
             l.files.store->deleteScreenshot(l.idOf(u"d"_s));
         },
         u"a"_s},
        {"a newer screenshot arrives: the selection stays",
         [](SmallLibrary &l, LibraryModel &) { l.files.add(Shot(u"new"_s, l.now)); }, u"a"_s},
        {"left the section: the first of the new one",
         [](SmallLibrary &l, LibraryModel &m) {
             // d is not flagged, and setSection reloads by itself, so the selection has already
             // moved to b; the reload in the loop then has to keep it.
             m.setSelection(l.idOf(u"d"_s));
             m.setSection(LibrarySection::flagged());
         },
         u"b"_s},
        {"a section without a list: none",
         [](SmallLibrary &, LibraryModel &m) { m.setSection(LibrarySection::batch()); }, std::nullopt},
        {"an active search: repaired against its results",
         [](SmallLibrary &, LibraryModel &m) {
             // Running the search leaves a selected. Only the reload afterwards compares the
             // selection with the results, which hold just c.
             m.search()->setQuery(u"kitten"_s);
             m.search()->runSearch();
         },
         u"c"_s},
        {"an active search in a section without a list",
         [](SmallLibrary &, LibraryModel &m) {
             // The section has no rows of its own, so the selection becomes none first; c can be
             // chosen only because the search results count as the visible items.
             m.setSection(LibrarySection::settings());
             m.search()->setQuery(u"kitten"_s);
             m.search()->runSearch();
         },
         u"c"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmallLibrary library;
        auto model = library.model();
        model->reload();
        // Each case relies on starting with a selected: "a newer screenshot arrives" would prove
        // nothing if the selection had begun elsewhere.
        ASSERT_EQ(model->selection(), library.idOf(u"a"_s));
        c.change(library, *model);
        model->reload();
        // The id is looked up after the change, so the expected key must be one that the change
        // did not delete.
        EXPECT_EQ(model->selection(), c.expected ? std::optional(library.idOf(*c.expected)) : std::nullopt);
        EXPECT_EQ(model->selectedScreenshot().has_value(), c.expected.has_value());
    }
}

TEST(LibraryModelTest, ASearchBetweenReloadsLeavesTheSelectionAlone)
{
    SmallLibrary library;
    auto model = library.model();
    model->reload();
    ASSERT_EQ(model->selectedScreenshot()->currentName, u"a.png"_s);

    model->search()->setQuery(u"kitten"_s);
    model->search()->runSearch();
    EXPECT_EQ(keysOf(model->visibleItems()), QStringList{u"c"_s});
    EXPECT_EQ(model->selection(), library.idOf(u"a"_s));
    // The selection is just an id and may point at a row that is not visible; selectedScreenshot
    // gives a record only when the row is among the visible items.
    EXPECT_EQ(model->selectedScreenshot(), std::nullopt) << "a is in the library but not on show";

    model->search()->clear();
    // No reload is needed here: the id never changed, so a is found again as soon as the full list
    // is visible.
    EXPECT_EQ(model->selectedScreenshot()->currentName, u"a.png"_s);
}

TEST(LibraryModelTest, ASectionChangeLogsAndReloadsOnceTheSameSectionDoesNothing)
{
    SmallLibrary library;
    auto model = library.model();
    model->reload();
    // Capture and spies start after the first reload, so only what the section changes cause is
    // recorded. Each take also empties the log for the next check.
    LogCapture log("app.plimrook.Plimrook.ui");
    QSignalSpy sections(model.get(), &LibraryModel::sectionChanged);
    QSignalSpy items(model.get(), &LibraryModel::itemsChanged);

    model->setSection(LibrarySection::today());
    EXPECT_EQ(log.take(), QStringList{u"section → Today"_s});
    EXPECT_EQ(sections.count(), 1);
    EXPECT_EQ(items.count(), 1);

    // Were the same section reloaded, the new screenshot would show.
    library.files.add(Shot(u"new"_s, library.now));
    model->setSection(LibrarySection::today());
    EXPECT_EQ(log.take(), QStringList());
    EXPECT_EQ(sections.count(), 1);
    EXPECT_EQ(keysOf(model->items()), (QStringList{u"a"_s, u"b"_s}));

    // Going from one folder to another is a real change although both have the same title, so
    // "Folder" is logged twice.
    model->setSection(LibrarySection::category(u"receipt"_s));
    model->setSection(LibrarySection::folder(library.desk));
    model->setSection(LibrarySection::folder(library.desk + 1));
    EXPECT_EQ(log.take(),
              (QStringList{u"section → Receipts"_s, u"section → Folder"_s, u"section → Folder"_s}));

    // The model starts on the general page, so of these three calls only the first one to naming
    // changes anything.
    model->setSettingsPage(u"general"_s);
    model->setSettingsPage(u"naming"_s);
    model->setSettingsPage(u"naming"_s);
    EXPECT_EQ(log.take(), QStringList{u"settings page → naming"_s});
}

TEST(LibraryModelTest, NotifiesOnlyOnRealChanges)
{
    SmallLibrary library;
    auto model = library.model();
    model->reload();

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject *meta = model->metaObject();
    // Starting at propertyOffset leaves out the properties inherited from QObject, so spy i
    // belongs to property propertyOffset() + i. A property added to the model later is watched
    // without a change here.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        spies.push_back(std::make_unique<QSignalSpy>(model.get(), meta->property(i).notifySignal()));
    // Gives the properties notified since the previous call, in the order they are declared, and
    // clears the spies, so that each check covers only the steps just before it.
    const auto notified = [&] {
        QStringList names;
        for (int i = 0; i < int(spies.size()); ++i)
            if (spies[i]->count() > 0)
                names.append(QString::fromLatin1(meta->property(meta->propertyOffset() + i).name()));
        for (auto &spy : spies)
            spy->clear();
        return names;
    };

    model->reload();
    EXPECT_EQ(notified(), QStringList()) << "the same rows and counts again";
    // These are the values the model already has: both switches start on, the page is general and
    // nothing is kept. Setting them again must stay silent.
    model->setShowInspector(true);
    model->setLargeThumbnails(true);
    model->setSettingsPage(u"general"_s);
    model->setCleanupKeep({});
    model->setSelection(model->selection());
    EXPECT_EQ(notified(), QStringList());

    library.files.add(Shot(u"new"_s, library.now));
    model->reload();
    // The selection is not in the list: a is no longer the first row but is still visible, so it
    // stays selected.
    EXPECT_EQ(notified(), (QStringList{u"items"_s, u"counts"_s}));

    model->setShowInspector(false);
    model->setLargeThumbnails(false);
    model->setCleanupKeep({1});
    EXPECT_EQ(notified(), (QStringList{u"showInspector"_s, u"largeThumbnails"_s, u"cleanupKeep"_s}));
}

TEST(LibraryModelTest, StoreErrorsGiveEmptyValuesAndAStorelessModelDoesNothing)
{
    SmallLibrary library;
    auto model = library.model();
    model->reload();
    ASSERT_EQ(model->items().size(), 4);

    library.files.breakLibrary();
    model->reload();
    EXPECT_TRUE(model->items().isEmpty()) << "no stale rows";
    EXPECT_EQ(model->counts(), store::LibraryCounts());
    EXPECT_EQ(model->selection(), std::nullopt);
    // repair only renames the screenshot table back, so this one stays dropped to the end; the
    // reload below still lists all four rows.
    library.files.exec("DROP TABLE screenshot_fts");
    store::Screenshot any;
    any.id = 1;
    EXPECT_EQ(model->recognizedText(any), QString());
    library.files.repair();
    model->reload();
    EXPECT_EQ(model->items().size(), 4);

    LibraryModel storeless(
        nullptr, [&] { return library.now; }, QTimeZone::utc());
    QSignalSpy items(&storeless, &LibraryModel::itemsChanged);
    storeless.setSelection(7);
    storeless.reload();
    storeless.setSection(LibrarySection::today());
    storeless.setSection(LibrarySection::cleanup());
    EXPECT_EQ(storeless.counts(), store::LibraryCounts());
    // With a store, the reload would have replaced an id that is not among the visible rows.
    EXPECT_EQ(storeless.selection(), 7) << "without a store not even the selection is repaired";
    EXPECT_EQ(items.count(), 0);
    EXPECT_TRUE(storeless.cleanupCandidates().isEmpty());
    EXPECT_EQ(storeless.recognizedText(any), QString());
    storeless.search()->setQuery(u"kitten"_s);
    storeless.search()->runSearch();
    EXPECT_TRUE(storeless.search()->results().isEmpty());
}

// No reload is called, so the items and counts stay empty even though the store already holds four
// visible screenshots.
TEST(LibraryModelTest, StartsInTheAllSectionWithNothingLoaded)
{
    SmallLibrary library;
    auto model = library.model();
    EXPECT_EQ(model->section(), LibrarySection::all());
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_EQ(model->counts(), store::LibraryCounts());
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_TRUE(model->showInspector());
    EXPECT_TRUE(model->largeThumbnails());
    EXPECT_EQ(model->settingsPage(), u"general"_s);
    EXPECT_EQ(model->search()->limit(), 500);
    EXPECT_EQ(model->store(), library.files.store);
}

} // namespace
