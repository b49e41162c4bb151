#pragma once

#include "Support/LogCapture.h"

// A real library file in a temporary folder, screenshots recorded through the
// store, the files they name, and a second connection to the same file for
// what the store does not offer: filling it in bulk and breaking it.

#include "Store/Store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <utility>

namespace appcoretest {

inline QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// One screenshot to record; the defaults make a plain named screenshot.
struct Shot {
    Shot(QString key, QDateTime createdAt) : key(std::move(key)), createdAt(std::move(createdAt)) {}
    Shot &withText(QString t) { return text = std::move(t), *this; }
    Shot &inCategory(QString c) { return category = std::move(c), *this; }
    Shot &flaggedAs(QString kinds) { return sensitiveKinds = std::move(kinds), *this; }
    Shot &inFolder(qint64 id) { return folderId = id, *this; }
    Shot &withStatus(store::ScreenshotStatus s) { return status = s, *this; }

    QString key; // the file name without extension
    QDateTime createdAt;
    QString text; // recognized text
    std::optional<QString> category;
    QString sensitiveKinds;
    std::optional<qint64> folderId;
    store::ScreenshotStatus status = store::ScreenshotStatus::named;
};

class LibraryFiles {
public:
    // The screenshots' files go to `filesFolder`, else into the library's folder.
    explicit LibraryFiles(const QString &filesFolder = {})
        : m_filesFolder(filesFolder.isEmpty() ? m_dir.filePath(QStringLiteral("shots")) : filesFolder)
    {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(QDir().mkpath(m_filesFolder));
        store = store::Store::openStore(m_dir.filePath(QStringLiteral("Plimrook/Plimrook.sqlite")));
    }

    QString libraryFile() const { return m_dir.filePath(QStringLiteral("Plimrook/Plimrook.sqlite")); }
    QString filesFolder() const { return m_filesFolder; }
    QString pathOf(const QString &key) const { return filesFolder() + u'/' + key + QStringLiteral(".png"); }

    // Records the screenshot (with its index entry) and, with `withFile`,
    // writes `bytes` bytes at its path.
    store::Screenshot add(const Shot &shot, bool withFile = false, int bytes = 16)
    {
        store::Screenshot s;
        s.path = pathOf(shot.key);
        s.originalName = shot.key + QStringLiteral(".png");
        s.currentName = s.originalName;
        s.createdAt = shot.createdAt;
        s.category = shot.category;
        s.sensitiveKinds = shot.sensitiveKinds;
        s.folderId = shot.folderId;
        s.status = shot.status;
        s.contentHash = QStringLiteral("hash-") + shot.key;
        if (withFile) {
            QFile file(s.path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'x'));
        }
        return store->recordRename(s, s.originalName, s.currentName, shot.createdAt,
                                   store::RenameSource::automatic, std::nullopt, shot.text);
    }

    // Runs SQL on a second connection to the library file.
    void exec(const char *sql) const
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(libraryFile().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Every read of screenshots fails until repair().
    void breakLibrary() const { exec("ALTER TABLE screenshot RENAME TO screenshot_away"); }
    void repair() const { exec("ALTER TABLE screenshot_away RENAME TO screenshot"); }

    std::shared_ptr<store::Store> store;

private:
    QTemporaryDir m_dir;
    QString m_filesFolder;
};

// Sets a file's access and modification times.
inline bool setFileTimes(const QString &path, const QDateTime &accessed, const QDateTime &modified)
{
    const auto toTimespec = [](const QDateTime &t) {
        const qint64 ms = t.toMSecsSinceEpoch();
        return timespec{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    };
    const timespec times[2] = {toTimespec(accessed), toTimespec(modified)};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

inline QStringList keysOf(const QList<store::Screenshot> &screenshots)
{
    QStringList keys;
    for (const store::Screenshot &s : screenshots)
        keys.append(s.originalName.chopped(4));
    return keys;
}

} // namespace appcoretest
