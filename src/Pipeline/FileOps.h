#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace platform {
class RegularFile;
}

namespace pipeline {

// A refused file operation. what() is the description the user sees.
class FileOpsError : public std::runtime_error {
public:
    enum class Kind { destinationExists, noFreeName, xattr, notTheFile };

    static FileOpsError destinationExists(const QString &path);
    static FileOpsError noFreeName(const QString &stem);
    static FileOpsError xattr(const QString &path, qint32 errorNumber);
    // The name no longer holds the regular file that was taken up: gone, or
    // swapped for a link, a FIFO, a device or another file.
    static FileOpsError notTheFile(const QString &path);

    Kind kind() const { return m_kind; }
    // The destination's or the file's path, or the stem for noFreeName.
    QString subject() const { return m_subject; }
    qint32 errorNumber() const { return m_errorNumber; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    FileOpsError(Kind kind, const QString &subject, qint32 errorNumber, const QString &description);
    Kind m_kind;
    QString m_subject;
    qint32 m_errorNumber = 0;
};

// The low-level operations on a screenshot's file. Stateless and synchronous:
// they block the calling thread, touch only the file system and log nothing.
// Operations documented as throwing pass file-system failures on as
// platform::FileSystemError.
class FileOps {
public:
    FileOps() = delete;

    // The attribute holding a file's first name (without the kernel's "user.").
    static QString originalNameAttribute();

    // The attribute's text (invalid UTF-8 replaced), or none when absent or empty.
    // The text is outside input: pass it through safeFileName before using it
    // as a file name.
    static std::optional<QString> readOriginalName(const QUrl &file);
    // Stores the name unless the file already carries one; true then. False
    // when the file system answers that it keeps no user attributes (vfat,
    // exFAT, NFSv3 ...): the library row alone holds the name there. Throws
    // FileOpsError::xattr on any other failure.
    static bool writeOriginalName(const QString &name, const QUrl &file);
    // Onto a file taken up by name, through its descriptor; the caller has
    // checked that it carries none yet.
    static bool writeOriginalName(const QString &name, const platform::RegularFile &file);
    // SHA-256 of the file's bytes, 64 lowercase hex digits. Reads in large
    // chunks without touching the access time. Throws FileSystemError.
    static QString contentHash(const QUrl &file);
    // The same hash of content already read.
    static QString contentHash(const QByteArray &bytes);
    // The first free name of "stem.ext", "stem 2.ext" ... "stem 999.ext" in
    // directory; a name held by the file itself counts as free when it differs
    // from the current name in letter case alone (not another hard link). Throws
    // FileOpsError::noFreeName.
    static QUrl freeURL(const QString &stem, const QString &extension, const QUrl &directory,
                        const QUrl &current);
    // Both paths name the same file (device and inode); false when either is unreadable.
    static bool isSameFile(const QUrl &a, const QUrl &b);
    // Moves the file, never onto another file or another hard link of it: throws
    // FileOpsError::destinationExists when one is there, also when it appears
    // during the move. Across file systems the
    // file is copied with its user attributes and times and the source removed last;
    // a failure leaves only the untouched source. Throws FileSystemError.
    static void moveFile(const QUrl &source, const QUrl &destination);
    // destination/"yyyy-MM" of the date in the local time zone, created when
    // missing; the destination itself must exist (FileSystemError::
    // unavailableFolder otherwise). Throws FileSystemError.
    static QUrl monthFolder(const QUrl &destination, const QDateTime &date);
    // When the file was last opened: the last-used attribute of a file that came
    // from a Mac, else its access time when that is later than its modification time.
    static std::optional<QDateTime> lastUsedDate(const QUrl &file);
    // The file's tags (the desktop's "user.xdg.tags"), in order.
    static QStringList tags(const QUrl &file);
    // Adds or removes one tag, keeping the others in order; failures are ignored.
    static void addTags(const QString &tag, const QUrl &file);
    static void removeTags(const QString &tag, const QUrl &file);
    // The tag for a category's raw text ("receipt" -> "Receipt"); none for
    // "other", unknown texts and no category.
    static std::optional<QString> finderTagName(const std::optional<QString> &category);
    // Makes outside text usable as one file name in a folder: "/" and NUL
    // become "_", and the name is cut to 255 bytes (keeping a short extension
    // and whole characters). None when nothing usable remains ("", ".", "..").
    static std::optional<QString> safeFileName(const QString &name);
};

} // namespace pipeline
