#include "Platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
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
    const QDateTime seen = QDateTime::fromMSecsSinceEpoch(1795651200123, Qt::UTC);
    {
        auto settings = platform::openUserDefaults(file());
        settings->setValue(QStringLiteral("a.bool"), false);
        settings->setValue(QStringLiteral("a.int"), qint64(1) << 40);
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
        EXPECT_EQ(value.typeId(), c.type);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(UserDefaultsTest, OpeningWritesNothing)
{
    auto settings = platform::openUserDefaults(file());
    EXPECT_FALSE(settings->contains(QStringLiteral("general.showToast")));
    settings->sync();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("conf"))));
}

TEST_F(UserDefaultsTest, UnreadableFileIsKeptAsideAndNotOverwritten)
{
    const QByteArray broken = "{ \"general.showToast\": fals";
    writeFile(broken);
    {
        auto settings = platform::openUserDefaults(file());
        EXPECT_FALSE(settings->contains(QStringLiteral("general.showToast")));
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

TEST_F(UserDefaultsTest, HandWrittenJsonKeepsItsTypes)
{
    writeFile(R"({"n": 10, "f": 10.5, "b": true, "s": "true", "d": {"$date": "nonsense"}})");
    auto settings = platform::openUserDefaults(file());
    EXPECT_EQ(settings->value(QStringLiteral("n")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(settings->value(QStringLiteral("f")).typeId(), QMetaType::Double);
    EXPECT_EQ(settings->value(QStringLiteral("b")).typeId(), QMetaType::Bool);
    EXPECT_EQ(settings->value(QStringLiteral("s")).typeId(), QMetaType::QString);
    EXPECT_NE(settings->value(QStringLiteral("d")).typeId(), QMetaType::QDateTime);
}

} // namespace
