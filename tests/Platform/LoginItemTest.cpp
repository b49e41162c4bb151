/*
 * Runs platform::LoginItem against temporary folders and checks the entry file it writes, the
 * status it reports and how it fails. The tests build an item from a folder and the result of
 * entryFor, and the file at item.filePath() is what the calls share: registerItem writes it,
 * status judges it and unregisterItem removes it. The second test rewrites that file directly, so
 * status has to look at the disk and not remember the last call.
 */
#include "Platform/LoginItem.h"
#include "Support/DesktopEntry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

platform::LoginItem::Entry entryFor(const QString &executable)
{
    return {QStringLiteral("plimvale.desktop"), QStringLiteral("Plimvale"),
            QStringLiteral("Names new screenshots"), executable};
}

TEST(LoginItem, RegisterWritesAValidEntryForAnyPath)
{
    // Two layers of escaping add up in the expected text. Inside the quotes of Exec, a quote,
    // dollar sign, backtick or backslash takes a backslash, and the file format then doubles each
    // backslash. So $ stands as \\$ and a single backslash as four, while % becomes %% because a
    // lone one starts a field code.
    struct Case {
        QString executable;
        QString exec; // as it must stand in the file
    } const cases[] = {
        {QStringLiteral("/usr/bin/plimvale"), QStringLiteral(R"("/usr/bin/plimvale")")},
        {QStringLiteral("/opt/My Apps/plimvale"), QStringLiteral(R"("/opt/My Apps/plimvale")")},
        {QStringLiteral(R"(/tmp/a"b$c`d)"), QStringLiteral(R"("/tmp/a\\"b\\$c\\`d")")},
        {QStringLiteral(R"(/tmp/back\slash)"), QStringLiteral(R"("/tmp/back\\\\slash")")},
        {QStringLiteral("/tmp/100%/plimvale"), QStringLiteral(R"("/tmp/100%%/plimvale")")},
    };
    // Stays false when validateDesktopEntry gives no result for any case, which ends the test as
    // skipped once the other checks have run.
    bool validated = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        // The autostart folder does not exist yet, so registerItem has to create it.
        const platform::LoginItem item(config.filePath(QStringLiteral("autostart")), entryFor(c.executable));
        EXPECT_EQ(item.status(), platform::LoginItem::Status::notRegistered);
        item.registerItem();
        EXPECT_EQ(item.status(), platform::LoginItem::Status::enabled);
        EXPECT_EQ(testing_support::desktopEntryValue(item.filePath(), QStringLiteral("Exec")), c.exec);
        if (const auto problems = testing_support::validateDesktopEntry(item.filePath())) {
            validated = true;
            EXPECT_EQ(*problems, QString());
        }
        item.unregisterItem();
        EXPECT_FALSE(QFile::exists(item.filePath()));
        EXPECT_EQ(item.status(), platform::LoginItem::Status::notRegistered);
    }
    if (!validated)
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils): "
                        "the entries were written but not validated";
}

TEST(LoginItem, HiddenEntryCountsAsNotRegistered)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // The item's folder is the temporary folder itself, which exists, so the cases can write the
    // entry without registering first.
    const platform::LoginItem item(config.path(), entryFor(QStringLiteral("/usr/bin/plimvale")));
    struct Case {
        QByteArray text;
        platform::LoginItem::Status status;
    } const cases[] = {
        {"[Desktop Entry]\nType=Application\nHidden=true\n", platform::LoginItem::Status::notRegistered},
        {"[Desktop Entry]\nType=Application\nHidden = true\n", platform::LoginItem::Status::notRegistered},
        {"[Desktop Entry]\nType=Application\nHidden=false\n", platform::LoginItem::Status::enabled},
        {"[Desktop Entry]\nType=Application\n[Other Group]\nHidden=true\n",
         platform::LoginItem::Status::enabled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QFile out(item.filePath());
        // Truncating drops the text of the case before.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text);
        // Closing flushes the text, so that status finds it in the file.
        out.close();
        EXPECT_EQ(item.status(), c.status);
    }
    // Registering over a hidden entry enables it again.
    item.registerItem();
    EXPECT_EQ(item.status(), platform::LoginItem::Status::enabled);
}

TEST(LoginItem, FailuresThrowAndKeepTheState)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // A plain file where the autostart folder should be.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The item's folder path names a file, so no entry can be created below it.
    const platform::LoginItem item(blocker.fileName(), entryFor(QStringLiteral("/usr/bin/plimvale")));
    EXPECT_THROW(item.registerItem(), platform::LoginItemError);
    EXPECT_EQ(item.status(), platform::LoginItem::Status::notRegistered);
    EXPECT_NO_THROW(item.unregisterItem()); // nothing to remove is no failure
}

} // namespace
