#pragma once

// Helpers for tests on real files: a temporary folder on a file system that
// keeps user extended attributes, file writing, and property lists built byte
// by byte the way a Mac stores them.

#include "Platform/ExtendedAttributes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

inline bool writeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("image bytes"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool appendFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the file system under folder keeps user attributes.
inline bool folderKeepsAttributes(const QString &folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral("attribute-probe"));
    const bool ok = writeFile(probe) && platform::xattr::supported(probe);
    QFile::remove(probe);
    return ok;
}

// A temporary folder that keeps user attributes: the system's temporary
// folder when it does (tmpfs needs Linux 6.6), else one under the build tree.
// Null, with the reason in skipReason, when neither does.
inline std::unique_ptr<QTemporaryDir> makeAttributeDir(QString *skipReason)
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (dir->isValid() && folderKeepsAttributes(dir->path()))
        return dir;
    dir = std::make_unique<QTemporaryDir>(QDir::current().filePath(QStringLiteral("plim-test-XXXXXX")));
    if (dir->isValid() && folderKeepsAttributes(dir->path()))
        return dir;
    *skipReason =
        QStringLiteral("NEITHER THE TEMPORARY FOLDER NOR THE BUILD TREE KEEPS USER EXTENDED ATTRIBUTES: "
                       "these tests cannot run here");
    return nullptr;
}

// A fixture whose folder keeps user attributes; the test is skipped, loudly,
// where none can be had.
class AttributeDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        m_dir = makeAttributeDir(&reason);
        if (!m_dir)
            GTEST_SKIP() << reason.toStdString();
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }
    QString folder() const { return m_dir->path(); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// A binary property list ("bplist00") holding one object given by its
// encoded bytes: header, object, offset table, 32-byte trailer.
inline QByteArray binaryPropertyList(const QByteArray &object)
{
    QByteArray bytes = QByteArrayLiteral("bplist00") + object;
    const int tableOffset = static_cast<int>(bytes.size());
    bytes.append(char(8)); // the one object's offset, one byte wide
    QByteArray trailer(32, '\0');
    trailer[6] = 1;  // offset size
    trailer[7] = 1;  // object reference size
    trailer[15] = 1; // one object
    trailer[23] = 0; // top object: the first
    trailer[31] = static_cast<char>(tableOffset);
    return bytes + trailer;
}

inline QByteArray xmlPropertyList(const QByteArray &element)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n") +
           element + QByteArrayLiteral("\n</plist>\n");
}

} // namespace testsupport
