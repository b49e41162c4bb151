/*
 * Reads, marks, renames and files screenshots on disk, with state kept in the files' extended
 * attributes and folders rather than in memory. A rename pairs two steps: a search for a name
 * nobody holds, then a move that refuses to replace another file, since the name can be taken
 * between the two. Both treat a change of letter case as the file itself, not as a collision.
 * Attribute reads give an empty result when there is nothing to read, while failed moves, folders
 * and original-name writes throw. Content hashes, tags and last-used dates are read straight from
 * the file on each call.
 */
#include "Pipeline/FileOps.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/FileSystemError.h"
#include "Platform/Files.h"
#include "Platform/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace pipeline {

namespace {

const QString kTagsAttribute = u"xdg.tags"_s;
const QString kLastUsedAttribute = u"com.apple.lastuseddate#PS"_s;

// Builds the number from the highest byte down, so bytes 01 02 followed by six zeros give 0x0201,
// or 513. The caller must make sure that eight bytes exist from `offset` on. The shifting is done
// unsigned and cast at the end, so a set top bit gives a negative number.
qint64 readLittleEndian(const QByteArray &bytes, int offset)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
    return static_cast<qint64>(value);
}

// Replaces the whole list. An empty list removes the attribute, so a file without tags carries
// none rather than an empty one.
void writeTags(const QStringList &tags, const QUrl &file)
{
    if (tags.isEmpty())
        platform::xattr::remove(file.path(), kTagsAttribute);
    else
        platform::xattr::write(file.path(), kTagsAttribute, tags.join(u',').toUtf8());
}

} // namespace

FileOpsError FileOpsError::destinationExists(const QString &path)
{
    return FileOpsError(Kind::destinationExists, path, 0, u"A file already exists at "_s + path);
}

FileOpsError FileOpsError::noFreeName(const QString &stem)
{
    return FileOpsError(Kind::noFreeName, stem, 0, u"No free name for \u201c"_s + stem + u"\u201d"_s);
}

FileOpsError FileOpsError::xattr(const QString &path, qint32 errorNumber)
{
    return FileOpsError(
        Kind::xattr, path, errorNumber,
        u"Could not write the original name onto %1 (errno %2)"_s.arg(path, QString::number(errorNumber)));
}

FileOpsError FileOpsError::notTheFile(const QString &path)
{
    return FileOpsError(Kind::notTheFile, path, 0, u"The file is no longer at "_s + path);
}

// `subject` is a path for every kind but noFreeName, where it is the stem. `errorNumber` is 0
// unless a system call gave one.
FileOpsError::FileOpsError(Kind kind, const QString &subject, qint32 errorNumber, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_subject(subject),
      m_errorNumber(errorNumber)
{
}

QString FileOps::originalNameAttribute()
{
    return u"app.plimrook.original-name"_s;
}

std::optional<QString> FileOps::readOriginalName(const QUrl &file)
{
    const std::optional<QByteArray> bytes = platform::xattr::read(file.path(), originalNameAttribute());
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

// False means that the file system keeps no such attributes, which callers can live with; any
// other failure throws. Unlike the overload for a URL, this one does not look for an earlier name
// first.
bool FileOps::writeOriginalName(const QString &name, const platform::RegularFile &file)
{
    const int error = file.writeAttribute(originalNameAttribute(), name.toUtf8());
    if (error == ENOTSUP)
        return false;
    if (error != 0)
        throw FileOpsError::xattr(file.path(), error);
    return true;
}

// A name already on the file stays and counts as success, so a file renamed twice still carries
// the name it had before the first rename.
bool FileOps::writeOriginalName(const QString &name, const QUrl &file)
{
    if (readOriginalName(file))
        return true;
    const int error = platform::xattr::write(file.path(), originalNameAttribute(), name.toUtf8());
    // ENOTSUP and EOPNOTSUPP are one number on Linux.
    if (error == ENOTSUP)
        return false;
    if (error != 0)
        throw FileOpsError::xattr(file.path(), error);
    return true;
}

QString FileOps::contentHash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Gives the same hex text as the overload for bytes, but feeds the digest in chunks of 4 MiB, so a
// large file is never held in memory whole. The context is freed by its owner even when reading
// throws.
QString FileOps::contentHash(const QUrl &file)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw platform::FileSystemError(u"hash"_s, file.path(), ENOMEM);
    platform::files::readChunks(file.path(), 4 << 20, [&](const char *data, qint64 size) {
        EVP_DigestUpdate(context.get(), data, static_cast<size_t>(size));
    });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length)).toHex());
}

namespace {

// `candidate` names the file `current` is, spelled with other letter case
// only, as on a case-insensitive folder. Another hard link of the file under
// a different name is a different name, held.
bool isCaseChangeOfItself(const QUrl &candidate, const QUrl &current)
{
    return candidate.path().compare(current.path(), Qt::CaseInsensitive) == 0 &&
           FileOps::isSameFile(candidate, current);
}

} // namespace

// Tries the bare stem, then numbers from 2 to 999: with "a.png" and "a 2.png" held by other files,
// the answer is "a 3.png". The path of `current` counts as free, so a file that already has the
// wanted name keeps it. Nothing is reserved; the move has to check again.
QUrl FileOps::freeURL(const QString &stem, const QString &extension, const QUrl &directory,
                      const QUrl &current)
{
    const QString folder = directory.path();
    for (int n = 1; n <= 999; ++n) {
        QString name = n == 1 ? stem : stem + u' ' + QString::number(n);
        if (!extension.isEmpty())
            name += u'.' + extension;
        const QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        const QUrl candidate = QUrl::fromLocalFile(path);
        // A dangling symbolic link holds its name too: a move would be refused there.
        if (path == current.path() || !platform::files::exists(path) ||
            isCaseChangeOfItself(candidate, current))
            return candidate;
    }
    throw FileOpsError::noFreeName(stem);
}

// Inode numbers are unique only within one device, so both must match. Hard links of one file
// count as the same; a path without a status matches nothing.
bool FileOps::isSameFile(const QUrl &a, const QUrl &b)
{
    const auto first = platform::files::status(a.path());
    const auto second = platform::files::status(b.path());
    return first && second && first->inode == second->inode && first->device == second->device;
}

void FileOps::moveFile(const QUrl &source, const QUrl &destination)
{
    const QString from = source.path();
    const QString to = destination.path();
    if (from == to)
        return;
    const bool exists = platform::files::exists(to);
    if (exists && !isCaseChangeOfItself(destination, source))
        throw FileOpsError::destinationExists(to);
    try {
        // On a case-insensitive folder the new spelling already exists as the source, so a move
        // that refuses existing names would fail here.
        if (exists)
            // The destination is the source itself under another spelling.
            platform::files::renameOntoItself(from, to);
        else
            platform::files::moveNoReplace(from, to);
    } catch (const platform::FileSystemError &error) {
        // Something took the name after the check above.
        if (error.errorNumber() == EEXIST)
            throw FileOpsError::destinationExists(to);
        throw;
    }
}

QUrl FileOps::monthFolder(const QUrl &destination, const QDateTime &date)
{
    // The month is the local one: 31 January 23:30 UTC files under February in a zone one hour
    // ahead. An invalid date goes to 1970-01.
    const QDate local = date.toLocalTime().date();
    const int year = local.isValid() ? local.year() : 1970;
    const int month = local.isValid() ? local.month() : 1;
    const QString name = QString::asprintf("%04d-%02d", year, month);
    // The destination itself is never made: where a disk's mount point went
    // away, a new folder of that path would hide screenshots under the mount
    // point once the disk is back.
    const QString folder = destination.path();
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        throw platform::FileSystemError::unavailableFolder(folder, errno);
    if (!S_ISDIR(st.st_mode))
        throw platform::FileSystemError::unavailableFolder(folder, ENOTDIR);
    const QString path = QDir(folder).filePath(name);
    // A folder that is already there is fine, also when another process made it just now. The
    // check below then tells a folder from a file holding the name.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST)
        throw platform::FileSystemError(QStringLiteral("create the folder"), path, errno);
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw platform::FileSystemError(QStringLiteral("create the folder"), path, EEXIST);
    return QUrl::fromLocalFile(path);
}

std::optional<QDateTime> FileOps::lastUsedDate(const QUrl &file)
{
    const std::optional<QByteArray> bytes = platform::xattr::readAtMost(file.path(), kLastUsedAttribute, 16);
    // Eight bytes of seconds come first, then eight of nanoseconds; a value of 8 to 15 bytes is
    // read as whole seconds.
    if (bytes && bytes->size() >= 8) {
        const qint64 seconds = readLittleEndian(*bytes, 0);
        const qint64 nanoseconds = bytes->size() >= 16 ? readLittleEndian(*bytes, 8) : 0;
        const double at = static_cast<double>(nanoseconds) / 1e9 + static_cast<double>(seconds);
        return QDateTime::fromMSecsSinceEpoch(qRound64(at * 1000.0), Qt::UTC);
    }
    const auto status = platform::files::status(file.path());
    // Without the attribute, an access counts as a use only when it is later than the last change;
    // equal times give no date.
    if (status && status->accessTime > status->modificationTime)
        return status->accessTime;
    return std::nullopt;
}

QStringList FileOps::tags(const QUrl &file)
{
    const std::optional<QByteArray> bytes = platform::xattr::read(file.path(), kTagsAttribute);
    if (!bytes)
        return {};
    return QString::fromUtf8(*bytes).split(u',', Qt::SkipEmptyParts);
}

// Tags are compared with their letter case, and a tag already present causes no write.
void FileOps::addTags(const QString &tag, const QUrl &file)
{
    QStringList list = tags(file);
    if (list.contains(tag))
        return;
    list.append(tag);
    writeTags(list, file);
}

// Removes every copy of the tag, and leaves the file untouched when there was none.
void FileOps::removeTags(const QString &tag, const QUrl &file)
{
    QStringList list = tags(file);
    if (list.removeAll(tag) == 0)
        return;
    writeTags(list, file);
}

std::optional<QString> FileOps::finderTagName(const std::optional<QString> &category)
{
    static const QHash<QString, QString> names = {{u"receipt"_s, u"Receipt"_s},  {u"code"_s, u"Code"_s},
                                                  {u"chat"_s, u"Chat"_s},        {u"chart"_s, u"Chart"_s},
                                                  {u"error"_s, u"Error"_s},      {u"design"_s, u"Design"_s},
                                                  {u"document"_s, u"Document"_s}};
    if (!category)
        return std::nullopt;
    const auto it = names.constFind(*category);
    return it == names.cend() ? std::nullopt : std::optional<QString>(*it);
}

// Slash and NUL are the characters a Linux file name cannot hold, and 255 is its usual limit in
// bytes, not letters. 300 letters "a" with ".png" leave 251 bytes for the stem, so 251 of them are
// kept.
std::optional<QString> FileOps::safeFileName(const QString &name)
{
    constexpr qsizetype maxBytes = 255;
    QString safe = name;
    safe.replace(u'/', u'_').replace(QChar(0), u'_');
    if (safe.isEmpty() || safe == u"."_s || safe == u".."_s)
        return std::nullopt;
    if (safe.toUtf8().size() <= maxBytes)
        return safe;

    // Too long: shorten the stem, keep a short extension.
    const qsizetype dot = safe.lastIndexOf(u'.');
    // A leading dot starts a hidden file's name, not an extension. With at most 16 characters, dot
    // included, the extension takes 46 bytes at most, so the stem always has room.
    const QString extension = dot > 0 && safe.size() - dot <= 16 ? safe.mid(dot) : QString();
    QString stem = safe.left(safe.size() - extension.size());
    qsizetype budget = maxBytes - extension.toUtf8().size();
    QString kept;
    for (qsizetype i = 0; i < stem.size();) {
        // Whole code points only: a surrogate pair stays together.
        const qsizetype length = stem.at(i).isHighSurrogate() && i + 1 < stem.size() ? 2 : 1;
        const qsizetype bytes = stem.mid(i, length).toUtf8().size();
        if (bytes > budget)
            break;
        budget -= bytes;
        kept += stem.mid(i, length);
        i += length;
    }
    return kept + extension;
}

} // namespace pipeline
