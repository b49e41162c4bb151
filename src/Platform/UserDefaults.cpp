#include "Platform/UserDefaults.h"

#include "Platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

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

} // namespace

QSettings::Format jsonSettingsFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson, Qt::CaseSensitive);
    return format;
}

std::unique_ptr<QSettings> openUserDefaults(const QString &file)
{
    auto settings = std::make_unique<QSettings>(file, jsonSettingsFormat());
    if (settings->status() != QSettings::FormatError)
        return settings;
    // QSettings would replace the unreadable file on the next write; keep the
    // user's text for them to recover and start from the defaults.
    settings.reset();
    const QString aside = freeNameBeside(file);
    if (QFile::rename(file, aside))
        qCWarning(log::app(), "settings file was unreadable, kept as %s", qUtf8Printable(aside));
    else
        qCWarning(log::app(), "settings file %s is unreadable and could not be moved aside",
                  qUtf8Printable(file));
    return std::make_unique<QSettings>(file, jsonSettingsFormat());
}

} // namespace platform
