#pragma once

#include "Store/Store.h"

#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

struct sqlite3;

namespace storetest {

// A second, independent connection to a library file, to look at (or tamper
// with) what the store wrote without going through it.
class RawDb {
public:
    explicit RawDb(const QString &path);
    ~RawDb();
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    // Runs SQL with `?` parameters bound from `args`; fails the test on error.
    void exec(const QString &sql, const QVariantList &args = {});
    // The first column of the first row (null QVariant when none or NULL).
    QVariant scalar(const QString &sql, const QVariantList &args = {});
    // Every row, every column.
    QList<QVariantList> rows(const QString &sql, const QVariantList &args = {});

private:
    sqlite3 *m_db = nullptr;
};

// A library file in a fresh temporary folder.
class TempLibrary {
public:
    TempLibrary();
    QString folder() const { return m_dir.filePath(QStringLiteral("data/Plimrook")); }
    QString file() const { return folder() + QStringLiteral("/Plimrook.sqlite"); }
    std::shared_ptr<store::Store> open() const { return store::Store::openStore(file()); }

private:
    QTemporaryDir m_dir;
};

// A test with its own library file, opened before each test.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { store = library.open(); }

    TempLibrary library;
    std::shared_ptr<store::Store> store;
};

QDateTime utc(const char *isoText);

// The start addresses of this process's maps of `file`.
QStringList mapsOf(const QString &file);

// A named screenshot at `path` with plausible fields; no id.
store::Screenshot screenshot(const QString &path, const QString &currentName = {});

} // namespace storetest
