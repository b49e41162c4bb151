/*
 * Checks the settings store that platform::openUserDefaults opens on a JSON file: types survive a
 * round trip, opening alone leaves the disk untouched, and a file that cannot be used is moved
 * aside under the suffix ".unreadable" while the store starts empty. The tests write through one
 * settings object, or straight to the file, and read through another opened later, so what they
 * compare has passed through the disk.
 */
#include "Platform/UserDefaults.h"
#include "Support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The conf folder is not created by SetUp, so a test that needs it calls writeFile or leaves
    // the creation to the store.
    QString file() const { return m_dir.filePath(QStringLiteral("conf/Plimvale.json")); }
    void writeFile(const QByteArray &text) const
    {
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("conf"))));
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    QTemporaryDir m_dir;
};

TEST_F(UserDefaultsTest, ValuesReadBackWithTheirTypes)
{
    // The 123 milliseconds at the end would show a date that was stored to the second.
    const QDateTime seen = QDateTime::fromMSecsSinceEpoch(1795651200123, Qt::UTC);
    {
        // The block ends this object before the file is opened again, so the values below come
        // from the file and not from memory.
        auto settings = platform::openUserDefaults(file());
        settings->setValue(QStringLiteral("a.bool"), false);
        // 2 to the power of 40 does not fit in 32 bits, so a narrower integer would lose it.
        settings->setValue(QStringLiteral("a.int"), qint64(1) << 40);
        // Digits stored as text must come back as text, not as the number 10.
        settings->setValue(QStringLiteral("a.text"), QStringLiteral("10"));
        settings->setValue(QStringLiteral("a.date"), seen);
        settings->setValue(QStringLiteral("a.double"), 2.5);
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
    }
    auto settings = platform::openUserDefaults(file());
    struct Case {
        const char *key;
        QMetaType::Type type;
        QVariant value;
    } const cases[] = {
        {"a.bool", QMetaType::Bool, false},
        {"a.int", QMetaType::LongLong, qint64(1) << 40},
        {"a.text", QMetaType::QString, QStringLiteral("10")},
        {"a.date", QMetaType::QDateTime, seen},
        {"a.double", QMetaType::Double, 2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QVariant value = settings->value(QString::fromLatin1(c.key));
        // Checked apart from the value, because QVariant can convert between types when it
        // compares.
        EXPECT_EQ(value.typeId(), c.type);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(UserDefaultsTest, OpeningWritesNothing)
{
    auto settings = platform::openUserDefaults(file());
    EXPECT_FALSE(settings->contains(QStringLiteral("general.showToast")));
    // With nothing set there is nothing to save, so even an explicit sync must create neither the
    // file nor its folder.
    settings->sync();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("conf"))));
}

TEST_F(UserDefaultsTest, UnreadableFileIsKeptAsideAndNotOverwritten)
{
    // Cut off in the middle of "false", so it is not valid JSON.
    const QByteArray broken = "{ \"general.showToast\": fals";
    writeFile(broken);
    {
        // The log names the file, never the folder it is in (the user's home).
        testsupport::LogCapture log;
        // Opened after the log capture exists, since the message is written during the opening.
        auto settings = platform::openUserDefaults(file());
        EXPECT_EQ(log.count(QStringLiteral("Plimvale.json")), 1) << log.captured().join(u'\n').toStdString();
        EXPECT_EQ(log.count(m_dir.path()), 0) << log.captured().join(u'\n').toStdString();
        EXPECT_FALSE(settings->contains(QStringLiteral("general.showToast")));
        // Saving a new value must go to a fresh file at the old name and leave the broken one
        // alone.
        settings->setValue(QStringLiteral("general.showDockIcon"), true);
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
    }
    QFile aside(file() + QStringLiteral(".unreadable"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), broken);
    EXPECT_EQ(platform::openUserDefaults(file())->value(QStringLiteral("general.showDockIcon")),
              QVariant(true));
}

// What a settings name may hold besides a readable file: each is moved aside
// as it is, without waiting on it or reading it whole, and the defaults apply.
TEST_F(UserDefaultsTest, AnythingButASmallRegularFileIsKeptAsideUnread)
{
    // The padding alone reaches the limit, so the 41 bytes around it take the file over. It is
    // valid JSON and holds showDockIcon, so a store that read it anyway would be caught by the
    // contains check below.
    const QByteArray large = "{\"general.showDockIcon\": true, \"pad\": \"" +
                             QByteArray(platform::maxUserDefaultsBytes, 'x') + "\"}";
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"a FIFO",
         [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a link to a FIFO",
         [this](const QString &path) {
             // The FIFO lies in the fixture's folder and just the link stands at the settings
             // path, so moving the link must not touch its target.
             const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(fifo, path));
         }},
        {"a link to a device",
         [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"a JSON file over 1 MB",
         [&large](const QString &path) {
             QFile out(path);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             ASSERT_EQ(out.write(large), large.size());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, as all of them use the same file name and the same name for
        // the file set aside.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Plimvale.json"));
        c.make(path);
        // Type and size are noted before the store is opened, because opening moves the entry away
        // from this path.
        const QFileInfo info(path);
        const bool wasLink = info.isSymLink();
        const bool wasFolder = info.isDir();
        const qint64 size = info.size();
        {
            auto settings = platform::openUserDefaults(path);
            EXPECT_FALSE(settings->contains(QStringLiteral("general.showDockIcon")));
            settings->setValue(QStringLiteral("general.showToast"), false);
            settings->sync();
            EXPECT_EQ(settings->status(), QSettings::NoError);
        }
        // Kept as it was: a link stays a link, a FIFO a FIFO.
        const QFileInfo aside(path + QStringLiteral(".unreadable"));
        // exists() follows a link to its target, so isSymLink() is asked as well to find the link
        // itself.
        EXPECT_TRUE(aside.exists() || aside.isSymLink());
        EXPECT_EQ(aside.isSymLink(), wasLink);
        EXPECT_EQ(aside.isDir(), wasFolder);
        EXPECT_EQ(aside.size(), size);
        // The saved value is in a new regular file, whatever stood at the path before.
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(platform::openUserDefaults(path)->value(QStringLiteral("general.showToast")),
                  QVariant(false));
    }

    // At the limit it is read.
    const QByteArray fits = "{\"general.showDockIcon\": true, \"pad\": \"" +
                            QByteArray(platform::maxUserDefaultsBytes - 41, 'x') + "\"}";
    // The text around the padding takes 41 bytes, 39 before and 2 after, so the file is exactly as
    // large as the limit allows.
    ASSERT_LE(fits.size(), platform::maxUserDefaultsBytes);
    writeFile(fits);
    EXPECT_EQ(platform::openUserDefaults(file())->value(QStringLiteral("general.showDockIcon")),
              QVariant(true));
}

TEST_F(UserDefaultsTest, HandWrittenJsonKeepsItsTypes)
{
    // Types follow the JSON notation: 10 is an integer and 10.5 a double, and "true" in quotes
    // stays text. An object with a $date that holds no date must not turn into a QDateTime; which
    // type it gets instead is left open.
    writeFile(R"({"n": 10, "f": 10.5, "b": true, "s": "true", "d": {"$date": "nonsense"}})");
    auto settings = platform::openUserDefaults(file());
    EXPECT_EQ(settings->value(QStringLiteral("n")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(settings->value(QStringLiteral("f")).typeId(), QMetaType::Double);
    EXPECT_EQ(settings->value(QStringLiteral("b")).typeId(), QMetaType::Bool);
    EXPECT_EQ(settings->value(QStringLiteral("s")).typeId(), QMetaType::QString);
    EXPECT_NE(settings->value(QStringLiteral("d")).typeId(), QMetaType::QDateTime);
}

} // namespace
