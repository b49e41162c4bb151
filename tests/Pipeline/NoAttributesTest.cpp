/*
 * Runs the pipeline on a ramfs mounted below the test's own folder, where files keep no user
 * attributes, so the library rows alone must tell what a file was called. SetUp mounts it and
 * probes that an attribute really is refused; where mounting fails, the tests are skipped. One
 * test renames, proposes for and undoes screenshots lying on the ramfs, the other names the ramfs
 * as the destination. TearDown drops the pipeline, then unmounts, and leaves the base class's own
 * TearDown for last.
 */
#include "RoadFixture.h"

#include "Platform/ExtendedAttributes.h"

#include <QFileInfo>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <iostream>

using pipeline::FileOps;
using pipeline::Pipeline;
using pipeline::PipelineEvent;

namespace {

// Screenshots on a file system that keeps no user attributes: a ramfs the
// test mounts (which needs the right to mount, as root has).
class NoAttributesTest : public roadtest::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so both
        // are checked before mounting.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_mount = QDir(folder()).filePath(QStringLiteral("ramfs"));
        ASSERT_TRUE(QDir().mkpath(m_mount));
        if (::mount("none", QFile::encodeName(m_mount).constData(), "ramfs", 0, nullptr) != 0) {
            // Copied at once, since the stream output below may change errno.
            const std::string reason = std::strerror(errno);
            std::cerr << "NOTE: cannot mount a ramfs (" << reason << "); skipped\n";
            GTEST_SKIP() << "cannot mount a ramfs here (" << reason
                         << "): no file system without user attributes to test on";
        }
        // Set before the assertions that follow: TearDown runs even when one of them fails, and
        // must then unmount.
        m_mounted = true;
        const QString probe = QDir(m_mount).filePath(QStringLiteral("probe"));
        ASSERT_TRUE(testsupport::writeFile(probe));
        ASSERT_FALSE(platform::xattr::supported(probe)) << "ramfs took a user attribute";
        ASSERT_TRUE(QFile::remove(probe));
    }

    void TearDown() override
    {
        // Nothing may hold a file there while it is unmounted.
        m_pipeline.reset();
        // MNT_DETACH takes the mount out of the tree at once, even if something still uses it. The
        // failure is non-fatal, so the base TearDown still runs.
        if (m_mounted && ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH) != 0)
            ADD_FAILURE() << "could not unmount the ramfs: " << std::strerror(errno);
        RoadTest::TearDown();
    }

    QString onRamfs(const QString &name, int seed) const
    {
        const QString path = QDir(m_mount).filePath(name);
        EXPECT_TRUE(plainImage(seed).save(path, "PNG"));
        return path;
    }

    QString m_mount;
    bool m_mounted = false;
};

} // namespace

TEST_F(NoAttributesTest, ScreenshotsAreRenamedUndoneAndToldRenamedByTheirLibraryRows)
{
    testsupport::LogCapture log;
    const QString first = onRamfs(QStringLiteral("Screenshot 1.png"), 1);
    const QString second = onRamfs(QStringLiteral("Screenshot 2.png"), 2);
    const QString untouched = onRamfs(QStringLiteral("Screenshot 3.png"), 3);

    const PipelineEvent a = handle(first);
    const PipelineEvent b = handle(second);
    for (const PipelineEvent &event : {a, b}) {
        ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        EXPECT_NE(event.screenshot.currentName, event.screenshot.originalName);
        EXPECT_TRUE(QFileInfo::exists(event.screenshot.path));
        // The rename succeeded although no original name could be stored on the file.
        EXPECT_FALSE(FileOps::readOriginalName(event.screenshot.url()));
    }
    EXPECT_EQ(a.screenshot.originalName, QStringLiteral("Screenshot 1.png"));
    EXPECT_EQ(log.count(QStringLiteral("no file attributes in")), 1) << "one line for the folder";

    // The library row answers for the attribute: in piles and batch rows.
    EXPECT_TRUE(Pipeline::carriesOriginalName(m_store.get(), a.screenshot.url()));
    // This file was never handed to the pipeline, so no row speaks for it.
    EXPECT_FALSE(Pipeline::carriesOriginalName(m_store.get(), QUrl::fromLocalFile(untouched)));
    const std::optional<pipeline::BatchProposal> proposal =
        m_pipeline->proposeName(a.screenshot.url()).result();
    ASSERT_TRUE(proposal);
    EXPECT_TRUE(proposal->alreadyNamed);
    EXPECT_FALSE(m_pipeline->proposeName(QUrl::fromLocalFile(untouched)).result()->alreadyNamed);

    // Undo is asked by row id and must restore the old name with no attribute to read it from.
    const store::Screenshot undone = m_pipeline->undo(*a.screenshot.id).result();
    EXPECT_EQ(undone.path, first);
    EXPECT_TRUE(QFileInfo::exists(first));
}

TEST_F(NoAttributesTest, FilingIntoSuchADestinationLeavesTheAttributesBehind)
{
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage());

    const PipelineEvent event = handle(path, std::nullopt, QUrl::fromLocalFile(m_mount));

    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    EXPECT_TRUE(event.screenshot.path.startsWith(m_mount + u'/'));
    EXPECT_TRUE(QFileInfo::exists(event.screenshot.path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(event.screenshot.originalName, QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"));
    // Hidden files are listed too, so a leftover with a leading dot would raise the count above
    // one.
    EXPECT_EQ(QDir(QFileInfo(event.screenshot.path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary copy is left behind";
}
