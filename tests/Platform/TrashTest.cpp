/*
 * Checks platform::moveToTrash on real files, with the home folder replaced by a temporary one.
 * The fixture sets up the home and an empty working folder, and the tests look at the trashed
 * file, its record and the working folder, which must stay empty. One test follows files that are
 * moved, the other the TrashError and the untouched file when a move is refused.
 */
#include "Platform/Trash.h"
#include "Support/TemporaryHome.h"
#include "Support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::TemporaryHome;

namespace {

// Runs in a working folder of its own: a Trash that falls back to the working
// folder shows up there.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home.emplace(m_dir.path());
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("work"))));
        // Read before the change below, so that TearDown can go back to it.
        m_savedWorkingFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("work"))));
    }
    void TearDown() override
    {
        // Leaves the temporary folder before m_dir deletes it, so that later tests do not run in a
        // folder that is gone.
        QDir::setCurrent(m_savedWorkingFolder);
        m_home.reset();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Hidden entries count too, as a misplaced Trash could have a name that starts with a dot.
    QStringList workingFolderEntries() const
    {
        return QDir(path(QStringLiteral("work")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    // Optional so that SetUp can build it after m_dir is known to be valid and TearDown can end it
    // before m_dir goes.
    std::optional<TemporaryHome> m_home;
    QString m_savedWorkingFolder;
};

} // namespace

// The data folder does not exist yet: the file must still end in the home
// Trash with its record, not beside the working folder.
TEST_F(TrashTest, MovesTheFileIntoTheHomeTrashWithItsRecord)
{
    const QString file = path(QStringLiteral("shot.png"));
    ASSERT_TRUE(testsupport::writeFile(file, "first"));

    const QString inTrash = platform::moveToTrash(file);

    EXPECT_EQ(inTrash, m_home->trashFiles() + QStringLiteral("/shot.png"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(testsupport::readFile(inTrash), "first");
    const QByteArray info = testsupport::readFile(m_home->trashInfo(QStringLiteral("shot.png")));
    EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.constData();
    // The line breaks on both sides make this match a whole line, so the record must hold the full
    // original path and nothing after it.
    EXPECT_TRUE(info.contains("\nPath=" + file.toUtf8() + "\n")) << info.constData();
    EXPECT_TRUE(workingFolderEntries().isEmpty()) << workingFolderEntries().join(u' ').toStdString();

    // A second file of the same name is kept apart, not put over the first.
    ASSERT_TRUE(testsupport::writeFile(file, "second"));
    const QString second = platform::moveToTrash(file);
    // The name of the second file is left open; it must just differ, and both contents must
    // survive.
    EXPECT_NE(second, inTrash);
    EXPECT_EQ(testsupport::readFile(second), "second");
    EXPECT_EQ(testsupport::readFile(inTrash), "first");
}

TEST_F(TrashTest, RefusesClearlyAndLeavesTheFileWhereItWas)
{
    struct Case {
        const char *name;
        bool fileExists;
        bool dataHomeIsAFile;
    };
    const Case cases[] = {
        {"no file at the path", false, false},
        {"no usable data folder", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("refused.png"));
        QFile::remove(file);
        if (c.fileExists) {
            ASSERT_TRUE(testsupport::writeFile(file, "kept"));
        }
        // Starts each case from an empty home, so nothing a previous case left there, such as a
        // data folder, can affect the result.
        QDir(m_home->home()).removeRecursively();
        QDir().mkpath(m_home->home());
        if (c.dataHomeIsAFile) {
            QDir().mkpath(QFileInfo(m_home->dataHome()).absolutePath());
            // A plain file takes the place of the data folder, so no Trash folder can be made
            // below it.
            ASSERT_TRUE(testsupport::writeFile(m_home->dataHome(), "not a folder"));
        }

        try {
            platform::moveToTrash(file);
            ADD_FAILURE() << "the file was reported as trashed";
        } catch (const platform::TrashError &error) {
            // The error carries the path as it was passed in, and its description names it too.
            EXPECT_EQ(error.path(), file);
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Could not move ") + file +
                                                       QStringLiteral(" to the Trash: ")))
                << error.what();
        }
        // Holds for both cases: a file that was there stays, and a missing one is not created.
        EXPECT_EQ(QFileInfo::exists(file), c.fileExists);
        if (c.fileExists) {
            EXPECT_EQ(testsupport::readFile(file), "kept");
        }
        EXPECT_TRUE(workingFolderEntries().isEmpty()) << workingFolderEntries().join(u' ').toStdString();
    }
}
