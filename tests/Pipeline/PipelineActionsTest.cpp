/*
 * Exercises undo, manual rename, rename again and trash on a pipeline working over real files and
 * a library store. The tests register a screenshot, run one operation by row id, wait on its
 * future, and then compare what the operation touches: the file on disk, its row, its rename
 * history and the event queue. Success must show up consistently in these places, while a refusal
 * has to leave them alone. Taking events empties the queue, so checks made inside a loop also
 * clear the way for the next case.
 */
#include "LibraryFixture.h"

#include "../Namer/RenderedScreenshot.h"
#include "Support/RawSql.h"

#include <QImage>

using namespace pipeline;
using namespace pipelinetest;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = PipelineError::Kind;

// Adds before-and-after comparisons to the library fixture. The helpers read through the store and
// the file system rather than trusting the value an operation returned.
class PipelineActionsTest : public LibraryFixture {
protected:
    // The rows, histories and files a failed operation must leave as they were.
    struct Snapshot {
        // Stays empty when the store has no row for the id, so a row that vanishes counts as a
        // difference.
        std::optional<store::Screenshot> row;
        QList<store::RenameLogEntry> history;
        QByteArray bytes;
    };
    // The row must already be stored, because its id is dereferenced. The bytes come from the path
    // in the row passed in, not from the path the store holds now, so a file that was moved away
    // shows up as changed content.
    Snapshot snapshot(const store::Screenshot &row)
    {
        return {m_store->screenshotById(*row.id), m_store->renameHistory(*row.id),
                testsupport::readFile(row.path)};
    }
    // Pass the same row that the snapshot was taken with, as its id and path decide what is read
    // again. The event check also drains the queue, so an event left over from an earlier step
    // would fail here.
    void expectUnchanged(const Snapshot &before, const store::Screenshot &row)
    {
        const Snapshot after = snapshot(row);
        EXPECT_EQ(after.row, before.row);
        EXPECT_EQ(after.history, before.history);
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_TRUE(m_pipeline->takeEvents().isEmpty());
    }
    // An empty history ends only this helper, not the calling test; the check comes first because
    // last() needs at least one entry.
    void expectLastEntry(qint64 id, const QString &from, const QString &to, store::RenameSource source)
    {
        const QList<store::RenameLogEntry> history = m_store->renameHistory(id);
        ASSERT_FALSE(history.isEmpty());
        EXPECT_EQ(history.last().fromName, from);
        EXPECT_EQ(history.last().toName, to);
        EXPECT_EQ(history.last().source, source);
    }
    // Expects the queue to hold nothing from earlier steps. The event must carry the whole row as
    // it stands after the operation, not just its id.
    void expectOneEvent(PipelineEvent::Kind kind, const store::Screenshot &screenshot)
    {
        const QList<PipelineEvent> events = m_pipeline->takeEvents();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].kind, kind);
        EXPECT_EQ(events[0].screenshot, screenshot);
    }
};

// Undo has to combine three things: the stem of the original name, the extension the file has now,
// and the folder the screenshot came from. So "shot.PNG" on a file now called "Receipt.png"
// becomes "shot.png", and "../x.png" becomes ".._x.png" because the separator turns into an
// underscore.
TEST_F(PipelineActionsTest, UndoGivesBackTheOriginalNameInTheOriginalFolder)
{
    struct Case {
        const char *name;
        QString originalName;
        QString currentName;
        bool filed;            // renamed into a month folder of a destination
        QString takenInTarget; // a name already used in the target folder
        QString expectedName;
    };
    const Case cases[] = {
        {"stem from the original name, extension from the file",
         u"shot.PNG"_s,
         u"Receipt.png"_s,
         false,
         {},
         u"shot.png"_s},
        {"filed screenshot back home, its name taken meanwhile", u"shot.png"_s, u"Receipt.png"_s, true,
         u"shot.png"_s, u"shot 2.png"_s},
        {"already under its original name", u"shot.png"_s, u"shot.png"_s, false, {}, u"shot.png"_s},
        {"hostile original name climbing out", u"../x.png"_s, u"Receipt.png"_s, false, {}, u".._x.png"_s},
        {"hostile original name with a folder", u"a/b.png"_s, u"Receipt.png"_s, false, {}, u"a_b.png"_s},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString watched = makeFolder(u"case%1/watched"_s.arg(n));
        // The counter advances only in this second call, so both folders of a case share one
        // number and no case sees the files of another.
        const QString month = makeFolder(u"case%1/filed/2026-03"_s.arg(n++));
        // The name is occupied before undo runs, which forces the numbered result: with "shot.png"
        // taken by another file, the screenshot comes back as "shot 2.png".
        if (!c.takenInTarget.isEmpty()) {
            ASSERT_TRUE(testsupport::writeFile(QDir(watched).filePath(c.takenInTarget), "someone else"));
        }
        const QByteArray bytes = QByteArray("screenshot ") + c.name;
        // Only a filed screenshot has an original directory on record; without one, undo stays in
        // the folder the file is already in.
        const store::Screenshot row = addShot(c.filed ? month : watched, c.originalName, c.currentName, bytes,
                                              u"receipt"_s, c.filed ? std::optional(watched) : std::nullopt);
        // One tag matches the row's category and the other does not. After undo only "Keep" may
        // remain, which shows that the category's tag is taken off without wiping the rest.
        FileOps::addTags(u"Keep"_s, row.url());
        FileOps::addTags(u"Receipt"_s, row.url());

        const store::Screenshot undone = m_pipeline->undo(*row.id).result();

        const QString expectedPath = QDir(watched).filePath(c.expectedName);
        EXPECT_EQ(undone.path, expectedPath);
        EXPECT_EQ(undone.currentName, c.expectedName);
        EXPECT_EQ(undone.status, store::ScreenshotStatus::reverted);
        // Once the file is home there is no folder left to return to, so the field is cleared even
        // for a filed screenshot.
        EXPECT_EQ(undone.originalDirectory, std::nullopt);
        EXPECT_EQ(undone.category, row.category);
        EXPECT_EQ(m_store->screenshotById(*row.id), undone);
        EXPECT_EQ(testsupport::readFile(expectedPath), bytes);
        // The old path must be gone, except in the case where the file already had its original
        // name and both paths are equal.
        EXPECT_EQ(QFileInfo::exists(row.path), row.path == expectedPath);
        EXPECT_EQ(FileOps::tags(undone.url()), QStringList{u"Keep"_s});
        // The original name kept with the file stays exactly as recorded, separators included;
        // only the name used on disk is cleaned.
        EXPECT_EQ(FileOps::readOriginalName(undone.url()), c.originalName);
        EXPECT_FALSE(QFileInfo::exists(path(u"x.png"_s)));
        // A name that climbed one level, such as "../x.png" from the watched folder, would land in
        // the case folder, which should hold directories only.
        EXPECT_EQ(QDir(QFileInfo(watched).absolutePath()).entryList(QDir::Files), QStringList());
        // An undo that changes no name is logged too: the third case expects an entry from
        // "shot.png" to "shot.png".
        expectLastEntry(*row.id, c.currentName, c.expectedName, store::RenameSource::undo);
        expectOneEvent(PipelineEvent::Kind::undone, undone);
    }
}

// The shared checks before any change: an unknown id, a file that is gone and
// a file edited since its rename stop every operation that renames.
TEST_F(PipelineActionsTest, RenamingOperationsRefuseUnknownMissingAndEditedFiles)
{
    // Rename again gets a namer with a usable title, so a refusal can't be explained by a missing
    // namer or an empty name.
    setNamer(std::make_shared<FakeNamer>(namer::NamerKind::imageAndText, output(u"Anything"_s)));
    const std::function<QFuture<store::Screenshot>(qint64)> operations[] = {
        [this](qint64 id) { return m_pipeline->undo(id); },
        [this](qint64 id) { return m_pipeline->renameManually(id, u"Typed"_s); },
        [this](qint64 id) { return m_pipeline->renameAgain(id); },
    };
    const char *operationNames[] = {"undo", "manual rename", "rename again"};
    const QString folderPath = makeFolder(u"shots"_s);
    int n = 0;
    // The bound has to match the length of both arrays above, which are paired by index.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(operationNames[i]);

        const auto unknown = pipelineErrorOf(operations[i](4242));
        ASSERT_TRUE(unknown);
        EXPECT_EQ(unknown->kind(), Kind::unknownScreenshot);
        EXPECT_EQ(unknown->description(), u"No screenshot with id 4242"_s);

        const store::Screenshot edited =
            addShot(folderPath, u"shot %1.png"_s.arg(n), u"Edited %1.png"_s.arg(n), "original pixels");
        ++n;
        // The path stays the same and only the content grows, so the refusal must come from
        // comparing the file with what was recorded.
        ASSERT_TRUE(testsupport::appendFile(edited.path, " and a drawn arrow"));
        // Taken after the edit, so the comparison expects the edited bytes to survive rather than
        // the original ones.
        const Snapshot before = snapshot(edited);
        const auto changed = pipelineErrorOf(operations[i](*edited.id));
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->kind(), Kind::fileChanged);
        EXPECT_EQ(changed->description(),
                  u"The file at "_s + edited.path + u" has changed since Plimvale renamed it"_s);
        expectUnchanged(before, edited);
        EXPECT_EQ(FileOps::readOriginalName(edited.url()), edited.originalName);

        const store::Screenshot gone =
            addShot(folderPath, u"shot %1.png"_s.arg(n), u"Gone %1.png"_s.arg(n), "pixels");
        ++n;
        ASSERT_TRUE(QFile::remove(gone.path));
        const auto missing = pipelineErrorOf(operations[i](*gone.id));
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->kind(), Kind::fileMissing);
        EXPECT_EQ(missing->description(), u"The file is no longer at "_s + gone.path);
        // The row keeps its status and path: a refused rename does not mark the screenshot as
        // missing.
        EXPECT_EQ(m_store->screenshotById(*gone.id), gone);
    }
    // Catches an event from the last missing-file step, which no later check in the loop would
    // see.
    EXPECT_TRUE(m_pipeline->takeEvents().isEmpty());
}

// The typed text replaces the stem only. "Lunch receipt.PNG" on a .png file loses its ending,
// compared without regard to case, and gets ".png" back, while "Lunch receipt.jpg" becomes "Lunch
// receipt.jpg.png". Separators turn into spaces here, so "../up/and out" ends as "up and out.png".
TEST_F(PipelineActionsTest, ManualRenameKeepsTheFoldersExtensionAndRecordsTheTypedName)
{
    struct Case {
        const char *name;
        QString currentName;
        QString typed;
        bool filed;
        QString expectedName;
    };
    const Case cases[] = {
        {"same extension in other letter case is dropped", u"x.png"_s, u"Lunch receipt.PNG"_s, false,
         u"Lunch receipt.png"_s},
        {"another extension stays part of the name", u"x.png"_s, u"Lunch receipt.jpg"_s, false,
         u"Lunch receipt.jpg.png"_s},
        {"a separator cannot make a path", u"x.png"_s, u"../up/and out"_s, false, u"up and out.png"_s},
        {"filed screenshot stays in its month folder", u"Receipt.png"_s, u"Dinner"_s, true, u"Dinner.png"_s},
        {"same stem is recorded with equal names", u"Receipt.png"_s, u"Receipt"_s, false, u"Receipt.png"_s},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString watched = makeFolder(u"case%1/watched"_s.arg(n));
        const QString month = makeFolder(u"case%1/filed/2026-03"_s.arg(n++));
        const QString home = c.filed ? month : watched;
        const store::Screenshot row =
            addShot(home, u"shot.png"_s, c.currentName, QByteArray("bytes ") + c.name, u"receipt"_s,
                    c.filed ? std::optional(watched) : std::nullopt);

        const store::Screenshot renamed = m_pipeline->renameManually(*row.id, c.typed).result();

        // The file stays in the folder it is in now; a manual rename of a filed screenshot does
        // not send it home as undo would.
        EXPECT_EQ(renamed.path, QDir(home).filePath(c.expectedName));
        EXPECT_EQ(renamed.currentName, c.expectedName);
        EXPECT_EQ(renamed.status, store::ScreenshotStatus::named);
        EXPECT_EQ(renamed.namerKind, u"manual"_s);
        EXPECT_EQ(renamed.category, row.category);
        // Must survive the rename, since undo relies on it to find the way back to the watched
        // folder.
        EXPECT_EQ(renamed.originalDirectory, row.originalDirectory);
        EXPECT_TRUE(renamed.processedAt.has_value());
        EXPECT_EQ(m_store->screenshotById(*row.id), renamed);
        EXPECT_TRUE(QFileInfo::exists(renamed.path));
        EXPECT_EQ(QFileInfo::exists(row.path), row.path == renamed.path);
        // Still the first name, not the one held just before this rename, so repeated renames
        // don't lose it.
        EXPECT_EQ(FileOps::readOriginalName(renamed.url()), u"shot.png"_s);
        expectLastEntry(*row.id, c.currentName, c.expectedName, store::RenameSource::manual);
        expectOneEvent(PipelineEvent::Kind::updated, renamed);
    }
}

TEST_F(PipelineActionsTest, ManualRenameToNothingIsRefused)
{
    const store::Screenshot row = addShot(makeFolder(u"shots"_s), u"shot.png"_s, u"x.png"_s, "bytes");
    // Each input is reduced to nothing in its own way. In the last one ".png" is dropped as the
    // file's own extension, and the dots, slash and spaces left over make no name. One row serves
    // all inputs because a refusal changes nothing.
    for (const QString &typed : {u""_s, u"   "_s, u"..."_s, u"///"_s, u" . / .png"_s}) {
        SCOPED_TRACE(typed.toStdString());
        const Snapshot before = snapshot(row);
        const auto error = pipelineErrorOf(m_pipeline->renameManually(*row.id, typed));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::emptyName);
        EXPECT_EQ(error->description(), u"The name can't be empty"_s);
        expectUnchanged(before, row);
    }
}

// The namer's kind, not its title, decides the status: the same title gives "named" from a model
// or text namer but "fallbackNamed" from a heuristic one.
TEST_F(PipelineActionsTest, RenameAgainAsksTheNamerForAVariationAndTakesItsVerdict)
{
    struct Case {
        const char *name;
        namer::NamerKind kind;
        QString title;
        store::ScreenshotStatus expectedStatus;
    };
    const Case cases[] = {
        {"model namer", namer::NamerKind::imageAndText, u"Team lunch"_s, store::ScreenshotStatus::named},
        {"text namer", namer::NamerKind::textOnly, u"Team lunch"_s, store::ScreenshotStatus::named},
        {"a provided heuristic namer counts as a fallback", namer::NamerKind::heuristic, u"Team lunch"_s,
         store::ScreenshotStatus::fallbackNamed},
    };
    const QString folderPath = makeFolder(u"shots"_s);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const store::Screenshot row = addShot(folderPath, u"shot %1.png"_s.arg(n), u"Old %1.png"_s.arg(n),
                                              QByteArray("bytes ") + c.name);
        ++n;
        auto fake = std::make_shared<FakeNamer>(
            c.kind, output(c.title, u"receipt"_s, {u"lunch"_s, u"team"_s}, u"Mail"_s));
        setNamer(fake);

        const store::Screenshot renamed = m_pipeline->renameAgain(*row.id).result();

        // Exactly one request is allowed, and the check stops the test before the first input is
        // read from an empty list.
        ASSERT_EQ(fake->inputs().size(), 1);
        EXPECT_TRUE(fake->inputs()[0].variation);
        EXPECT_EQ(fake->inputs()[0].imageURL, row.url());
        // Only the start is compared, because the cases share one folder and one title, so a later
        // name may need something added to stay distinct.
        EXPECT_TRUE(renamed.currentName.startsWith(c.title)) << renamed.currentName.toStdString();
        EXPECT_TRUE(renamed.currentName.endsWith(u".png"_s));
        EXPECT_EQ(renamed.path, QDir(folderPath).filePath(renamed.currentName));
        EXPECT_TRUE(QFileInfo::exists(renamed.path));
        EXPECT_FALSE(QFileInfo::exists(row.path));
        EXPECT_EQ(renamed.status, c.expectedStatus);
        EXPECT_EQ(renamed.namerKind, namer::toString(c.kind));
        EXPECT_EQ(renamed.category, u"receipt"_s);
        EXPECT_EQ(renamed.app, u"Mail"_s);
        EXPECT_EQ(renamed.tags, u"lunch team"_s);
        EXPECT_EQ(m_store->screenshotById(*row.id), renamed);
        // Logged as manual although a namer chose the words.
        expectLastEntry(*row.id, row.currentName, renamed.currentName, store::RenameSource::manual);
        expectOneEvent(PipelineEvent::Kind::updated, renamed);
    }

    // Unlike a new file, a name that composes to nothing is refused.
    const store::Screenshot row = addShot(folderPath, u"shot.png"_s, u"Keep.png"_s, "bytes for nothing");
    setNamer(std::make_shared<FakeNamer>(namer::NamerKind::textOnly, output(u" ... "_s)));
    const Snapshot before = snapshot(row);
    const auto error = pipelineErrorOf(m_pipeline->renameAgain(*row.id));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::emptyName);
    expectUnchanged(before, row);
}

// The recognized text goes into the index unless flagged text is excluded and
// the scan found something; the found kinds are recorded either way.
TEST_F(PipelineActionsTest, RenameAgainIndexesTheRecognizedTextUnlessFlaggedTextIsExcluded)
{
    // The text is painted into a real image because the index is filled from what is recognized in
    // the pixels, not from the namer's output.
    const QImage image = testing_support::paintLines(QSize(900, 300), false,
                                                     {{u"Payment receipt"_s, 40, QPoint(40, 40), true},
                                                      {u"Card 4111 1111 1111 1111"_s, 32, QPoint(40, 160)}});
    const QString folderPath = makeFolder(u"shots"_s);
    for (const bool exclude : {false, true}) {
        SCOPED_TRACE(exclude ? "excluded" : "indexed");
        const QString file = QDir(folderPath).filePath(u"Renamed %1.png"_s.arg(int(exclude)));
        ASSERT_TRUE(image.save(file));
        const store::Screenshot row = addShot(folderPath, u"shot %1.png"_s.arg(int(exclude)),
                                              QFileInfo(file).fileName(), testsupport::readFile(file));
        // Starts from the current settings so that only the one flag differs between the two runs.
        PipelineSettings settings = m_pipeline->settings();
        settings.excludeFlaggedText = exclude;
        m_pipeline->updateSettings(settings);
        // The title itself carries the card number, so the check on the new name proves that
        // digits are removed even when the namer repeats them.
        setNamer(std::make_shared<FakeNamer>(namer::NamerKind::textOnly,
                                             output(u"Receipt card 4111 1111 1111 1111"_s)));

        const store::Screenshot renamed = m_pipeline->renameAgain(*row.id).result();

        EXPECT_EQ(renamed.sensitiveKinds, u"cardNumber"_s);
        EXPECT_FALSE(renamed.currentName.contains(u"4111"_s)) << renamed.currentName.toStdString();
        const std::optional<QString> indexed = m_store->recognizedTextFor(*row.id);
        ASSERT_TRUE(indexed);
        if (exclude) {
            // An entry exists but is empty, which differs from having no entry at all; the check
            // before this branch insists on that.
            EXPECT_EQ(*indexed, QString());
        } else {
            EXPECT_TRUE(indexed->contains(u"receipt"_s, Qt::CaseInsensitive)) << indexed->toStdString();
            // The run that indexes comes first, so one hit is expected.
            EXPECT_EQ(m_store->searchScreenshots(u"payment"_s, 5).size(), 1);
        }
        m_pipeline->takeEvents();
    }
}

// Trash is more lenient than the renaming operations: a file edited in place is still the same
// screenshot and may go, whereas undo or a rename would refuse it.
TEST_F(PipelineActionsTest, TrashMovesTheScreenshotToTheTrashAndHidesItsRow)
{
    struct Case {
        const char *name;
        bool editedInPlace;
    };
    const Case cases[] = {{"unchanged file", false}, {"the same file, edited since", true}};
    const QString folderPath = makeFolder(u"shots"_s);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = u"Receipt %1.png"_s.arg(n);
        const store::Screenshot row =
            addShot(folderPath, u"shot %1.png"_s.arg(n++), name, QByteArray("pixels ") + c.name);
        if (c.editedInPlace) {
            ASSERT_TRUE(testsupport::appendFile(row.path, " and a note"));
        }
        // Read after the optional edit, so the trashed copy must include the added note.
        const QByteArray bytes = testsupport::readFile(row.path);

        m_pipeline->trash(*row.id).waitForFinished();

        EXPECT_FALSE(QFileInfo::exists(row.path));
        EXPECT_EQ(testsupport::readFile(QDir(m_home->trashFiles()).filePath(name)), bytes);
        EXPECT_TRUE(QFileInfo::exists(m_home->trashInfo(name)));
        const std::optional<store::Screenshot> after = m_store->screenshotById(*row.id);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->status, store::ScreenshotStatus::missing);
        // The row can still be found by id, but its path no longer leads to it, which leaves the
        // path free for another file.
        EXPECT_FALSE(m_store->screenshotAtPath(row.path));
        // Built from the original row with a single field changed, so the event also proves that
        // names and path were left as they were.
        store::Screenshot expected = row;
        expected.status = store::ScreenshotStatus::missing;
        expectOneEvent(PipelineEvent::Kind::updated, expected);
    }
}

TEST_F(PipelineActionsTest, TrashTouchesNothingThatIsNotTheRecordedScreenshot)
{
    const QString folderPath = makeFolder(u"shots"_s);

    const auto unknown = pipelineErrorOf(m_pipeline->trash(777));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->kind(), Kind::unknownScreenshot);

    const store::Screenshot gone = addShot(folderPath, u"shot 1.png"_s, u"Gone.png"_s, "gone pixels");
    ASSERT_TRUE(QFile::remove(gone.path));
    const auto missing = pipelineErrorOf(m_pipeline->trash(*gone.id));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), Kind::fileMissing);
    // Finding the file gone is an error here and does not turn the row into a missing one.
    EXPECT_EQ(m_store->screenshotById(*gone.id), gone);

    // The name now belongs to another file, born at another time.
    store::Screenshot replaced = addShot(folderPath, u"shot 2.png"_s, u"Replaced.png"_s, "the screenshot");
    // The replacement is written moments after the first file, so the recorded birth time is moved
    // back an hour to make the two clearly differ.
    replaced.createdAt = replaced.createdAt.addSecs(-3600);
    m_store->updateScreenshot(replaced);
    ASSERT_TRUE(QFile::remove(replaced.path));
    ASSERT_TRUE(testsupport::writeFile(replaced.path, "somebody's document"));
    const auto changed = pipelineErrorOf(m_pipeline->trash(*replaced.id));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->kind(), Kind::fileChanged);
    EXPECT_EQ(testsupport::readFile(replaced.path), "somebody's document");
    // Nothing in this test may be trashed, so the folder must not even have been created.
    EXPECT_FALSE(QFileInfo::exists(m_home->trashFiles()));
    EXPECT_EQ(m_store->screenshotById(*replaced.id), replaced);
    EXPECT_TRUE(m_pipeline->takeEvents().isEmpty());

    // A link in its place, even to a file with the same pixels, is not the screenshot.
    const store::Screenshot linked = addShot(folderPath, u"shot 3.png"_s, u"Linked.png"_s, "linked pixels");
    const QString outside = makeFolder(u"elsewhere"_s) + u"/copy.png"_s;
    ASSERT_TRUE(testsupport::writeFile(outside, "linked pixels"));
    ASSERT_TRUE(QFile::remove(linked.path));
    ASSERT_TRUE(QFile::link(outside, linked.path));
    const auto link = pipelineErrorOf(m_pipeline->trash(*linked.id));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->kind(), Kind::fileChanged);
    // Both ends are checked: the link stays where it is and the file it points to keeps its
    // content.
    EXPECT_TRUE(QFileInfo(linked.path).isSymLink());
    EXPECT_EQ(testsupport::readFile(outside), "linked pixels");
    EXPECT_FALSE(QFileInfo::exists(m_home->trashFiles()));
    EXPECT_EQ(m_store->screenshotById(*linked.id), linked);
}

} // namespace

// Undo refused by the file system changes nothing; a library that refuses the
// record after the move leaves the file under its first name while the row
// still holds the name it had (the next start cannot tell; the user sees the
// error).
TEST_F(PipelineActionsTest, UndoFailingOnTheWayThrowsAndSendsNothing)
{
    const QString libraryFile = path(u"library/Plimrook.sqlite"_s);
    struct Case {
        const char *name;
        std::function<void(const store::Screenshot &row, const QString &watched)> arrange;
        bool moved; // the failure came after the move
    };
    const Case cases[] = {
        {"no free name in the folder",
         [](const store::Screenshot &, const QString &watched) {
             // Fills "shot.png" and then "shot 2.png" up to "shot 999.png", following the
             // numbering undo uses, which starts at 2.
             for (int n = 1; n <= 999; ++n)
                 testsupport::writeFile(
                     QDir(watched).filePath(n == 1 ? u"shot.png"_s : u"shot %1.png"_s.arg(n)));
         },
         false},
        {"the original folder is gone",
         [](const store::Screenshot &, const QString &watched) { QDir(watched).removeRecursively(); }, false},
        {"the record is refused after the move",
         [libraryFile](const store::Screenshot &, const QString &) {
             // The trigger makes the history insert fail, and the row must then keep its old
             // values too. It stays in the database after this case, so the case has to come last
             // or later undos would fail as well.
             testsupport::executeOnDatabase(libraryFile,
                                            "CREATE TRIGGER refuse_log BEFORE INSERT ON rename_log "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
         },
         true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString watched = makeFolder(u"fail%1/watched"_s.arg(n));
        const QString month = makeFolder(u"fail%1/filed/2026-03"_s.arg(n++));
        const store::Screenshot row = addShot(month, u"shot.png"_s, u"Receipt.png"_s,
                                              QByteArray("pixels ") + c.name, std::nullopt, watched);
        // Must come before the arrangement and the undo, as it supplies the row, history and bytes
        // that are expected afterwards.
        const Snapshot before = snapshot(row);
        c.arrange(row, watched);

        // Waiting on the future rethrows the operation's exception. The cases fail in different
        // layers, so no particular type is demanded.
        EXPECT_ANY_THROW(m_pipeline->undo(*row.id).waitForFinished());

        EXPECT_TRUE(m_pipeline->takeEvents().isEmpty());
        EXPECT_EQ(m_store->screenshotById(*row.id), before.row);
        EXPECT_EQ(m_store->renameHistory(*row.id), before.history);
        EXPECT_EQ(QFileInfo::exists(row.path), !c.moved);
        // Wherever the file ended up, its content must be intact: under its first name if the move
        // had happened, otherwise at its old path.
        EXPECT_EQ(testsupport::readFile(c.moved ? QDir(watched).filePath(u"shot.png"_s) : row.path),
                  before.bytes);
    }
    testsupport::executeOnDatabase(libraryFile, "DROP TRIGGER refuse_log");
}

TEST_F(PipelineActionsTest, ATrashThatRefusesThrowsItsErrorAndKeepsTheRow)
{
    const store::Screenshot row = addShot(makeFolder(u"shots"_s), u"shot.png"_s, u"Receipt.png"_s, "pixels");
    // Declared before the pipeline, whose trash function refers to it, so it outlives that
    // pipeline.
    const platform::TrashError refusal(row.path, u"the trash is on another disk"_s);
    // A second pipeline on the same store, with a trash function that throws. Its namer provider
    // returns null, which is enough because trashing needs no name.
    Pipeline refusing(
        m_store, PipelineSettings{}, [] { return std::shared_ptr<const namer::ScreenshotNamer>(); },
        [&refusal](const QUrl &) { throw refusal; });

    // Caught by hand rather than with a macro so that the description can be compared: the trash's
    // own error must reach the caller through the future unchanged.
    try {
        refusing.trash(*row.id).waitForFinished();
        ADD_FAILURE() << "trashed";
    } catch (const platform::TrashError &error) {
        EXPECT_EQ(error.description(), refusal.description());
    }
    EXPECT_TRUE(QFileInfo::exists(row.path));
    EXPECT_EQ(m_store->screenshotById(*row.id), row);
    EXPECT_TRUE(refusing.takeEvents().isEmpty());
}
