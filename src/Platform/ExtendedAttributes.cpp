/*
 * Reads, writes and removes extended attributes by path or by open descriptor. Every call first
 * turns the caller's name into the kernel's through systemName(). Reads answer an optional in
 * which absent, empty and failed look alike, while writes and removals return the errno value, or
 * 0 on success. No state is kept between calls.
 */
#include "Platform/ExtendedAttributes.h"

#include <QFile>

#include <cerrno>
#include <sys/xattr.h>

namespace platform::xattr {

// "app.x" becomes "user.app.x"; a name that already carries the prefix would get it twice.
QByteArray systemName(const QString &name)
{
    return QByteArrayLiteral("user.") + name.toUtf8();
}

std::optional<QByteArray> read(const QString &path, const QString &name)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = systemName(name);
    // The value can grow between the two calls; ask again when it did.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // With a size of 0 the kernel returns only the value's length.
        const ssize_t size = ::getxattr(file.constData(), key.constData(), nullptr, 0);
        if (size <= 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = ::getxattr(file.constData(), key.constData(), value.data(), value.size());
        if (got > 0) {
            // The value may also have shrunk since its size was asked.
            value.truncate(got);
            return value;
        }
        // Only ERANGE, a value that outgrew the buffer, is worth another round; after three the
        // read gives up.
        if (got == 0 || errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> readAtMost(const QString &path, const QString &name, int maxBytes)
{
    // A buffer size of 0 would make getxattr() return the length instead of data.
    if (maxBytes <= 0)
        return std::nullopt;
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = systemName(name);
    QByteArray value(maxBytes, '\0');
    ssize_t got = ::getxattr(file.constData(), key.constData(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) {
        // Longer than asked for: read it whole and keep the head.
        const std::optional<QByteArray> whole = read(path, name);
        // With maxBytes 4 and the value "abcdefgh" the first call fails with ERANGE, and the whole
        // value is then cut to "abcd".
        return whole ? std::optional<QByteArray>(whole->left(maxBytes)) : std::nullopt;
    }
    if (got <= 0)
        return std::nullopt;
    value.truncate(got);
    return value;
}

int write(const QString &path, const QString &name, const QByteArray &value)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = systemName(name);
    // Flags of 0 allow both creating and replacing.
    return ::setxattr(file.constData(), key.constData(), value.constData(), value.size(), 0) == 0 ? 0 : errno;
}

int write(int descriptor, const QString &name, const QByteArray &value)
{
    const QByteArray key = systemName(name);
    return ::fsetxattr(descriptor, key.constData(), value.constData(), value.size(), 0) == 0 ? 0 : errno;
}

int remove(int descriptor, const QString &name)
{
    const QByteArray key = systemName(name);
    // Removing an attribute that is not there is an error too (ENODATA), so callers that do not
    // mind must accept it.
    return ::fremovexattr(descriptor, key.constData()) == 0 ? 0 : errno;
}

int remove(const QString &path, const QString &name)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = systemName(name);
    return ::removexattr(file.constData(), key.constData()) == 0 ? 0 : errno;
}

// Any failed write gives false, so a missing file or lacking permission looks the same as a file
// system without support. An attribute already stored under the probe's name is overwritten and
// removed.
bool supported(const QString &path)
{
    const QString probe = QStringLiteral("app.plimrook.probe");
    if (write(path, probe, QByteArrayLiteral("1")) != 0)
        return false;
    remove(path, probe);
    return true;
}

} // namespace platform::xattr
