#include "Platform/UserDefaults.h"

#include "Platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// JSON has no date type: a date is written as an object with this one key.
const QString kDateKey = QStringLiteral("$date");

QVariant fromJson(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.size() == 1 && object.value(kDateKey).isString()) {
            const QDateTime date =
                QDateTime::fromString(object.value(kDateKey).toString(), Qt::ISODateWithMs);
            if (date.isValid())
                return date;
        }
    }
    // Integral numbers come back as qlonglong, all others as double.
    return value.toVariant();
}

QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::QDateTime:
        return QJsonObject{{kDateKey, value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    default:
        return QJsonValue::fromVariant(value);
    }
}

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    // Also when QSettings reads the file again before a write.
    if (device.size() > maxUserDefaultsBytes)
        return false;
    const QByteArray data = device.readAll();
    if (data.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), fromJson(it.value()));
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(data) == data.size();
}

QString freeNameBeside(const QString &file)
{
    const QString base = file + QStringLiteral(".unreadable");
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

enum class Unfit { no, notARegularFile, tooLarge };

// Looks at what the name holds without waiting on it: QSettings would block
// for good opening a FIFO and read a device or a huge file whole. A name that
// cannot be looked at (missing, not permitted) is left to QSettings.
Unfit unfitFile(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return Unfit::no;
    if (!S_ISREG(st.st_mode))
        return Unfit::notARegularFile;
    // Opened as well, in case the name was swapped for a FIFO meanwhile.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENXIO ? Unfit::notARegularFile : Unfit::no;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        return Unfit::notARegularFile;
    return st.st_size > maxUserDefaultsBytes ? Unfit::tooLarge : Unfit::no;
}

// QSettings would replace an unreadable file on the next write; the user's
// file is kept for them to recover and the store starts from the defaults.
void moveAside(const QString &file, const char *why)
{
    const QString aside = freeNameBeside(file);
    // The file's name alone: the folder is the user's home.
    const QString name = QFileInfo(file).fileName();
    if (QFile::rename(file, aside))
        qCWarning(log::app(), "settings file %s %s, kept as %s beside it", qUtf8Printable(name), why,
                  qUtf8Printable(QFileInfo(aside).fileName()));
    else
        qCWarning(log::app(), "settings file %s %s and could not be moved aside", qUtf8Printable(name), why);
}

} // namespace

QSettings::Format jsonSettingsFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson, Qt::CaseSensitive);
    return format;
}

std::unique_ptr<QSettings> openUserDefaults(const QString &file)
{
    switch (unfitFile(file)) {
    case Unfit::notARegularFile:
        moveAside(file, "is not a regular file");
        return std::make_unique<QSettings>(file, jsonSettingsFormat());
    case Unfit::tooLarge:
        moveAside(file, "is larger than 1 MB");
        return std::make_unique<QSettings>(file, jsonSettingsFormat());
    case Unfit::no:
        break;
    }
    auto settings = std::make_unique<QSettings>(file, jsonSettingsFormat());
    if (settings->status() != QSettings::FormatError)
        return settings;
    settings.reset();
    moveAside(file, "is unreadable");
    return std::make_unique<QSettings>(file, jsonSettingsFormat());
}

} // namespace platform
