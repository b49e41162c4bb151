#include "Platform/ScreenshotFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThreadPool>
#include <QUrl>

#include <mutex>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

// A setting's value as a local path: tools write file URLs, plain paths, or
// paths starting at the home folder.
QString localPath(QString value)
{
    value = value.trimmed();
    if (value.startsWith(u"file:"_s))
        return QUrl(value).toLocalFile();
    if (value == u"~"_s || value.startsWith(u"~/"_s))
        return QDir::homePath() + value.mid(1);
    if (value == u"$HOME"_s || value.startsWith(u"$HOME/"_s))
        return QDir::homePath() + value.mid(5);
    return value;
}

// The value of key in group of an INI-style file (KDE's or Qt's), empty when
// absent. A KDE key may carry the [$e] mark (its value is expanded), a Qt
// value may be quoted.
QString iniValue(const QString &file, const QString &group, const QString &key)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString wantedGroup = u'[' + group + u']';
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == wantedGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0)
            continue;
        QString name = line.left(equals).trimmed();
        if (name.endsWith(u"[$e]"_s))
            name.chop(4);
        if (name != key)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2).replace(u"\\\""_s, u"\""_s).replace(u"\\\\"_s, u"\\"_s);
        return value;
    }
    return {};
}

// A string as gsettings prints it: 'text' or "text", backslash-escaped.
QString unquoteVariantString(const QString &printed)
{
    const QString text = printed.trimmed();
    if (text.size() < 2 || text.front() != text.back() || (text.front() != u'\'' && text.front() != u'"'))
        return {};
    QString out;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 2 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

struct GnomeSetting {
    std::mutex mutex;
    bool started = false;
    std::optional<QString> folder;
};

GnomeSetting &gnomeSetting()
{
    static GnomeSetting setting;
    return setting;
}

} // namespace

QString gnomeScreenshotFolder()
{
    QProcess gsettings;
    gsettings.start(u"gsettings"_s, {u"get"_s, u"org.gnome.gnome-screenshot"_s, u"auto-save-directory"_s},
                    QIODevice::ReadOnly);
    // A local database read: a second is plenty, and a hung helper must not
    // keep the pool thread.
    if (!gsettings.waitForFinished(2000)) {
        gsettings.kill();
        gsettings.waitForFinished(500);
        return {};
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
        return {};
    const QString value = unquoteVariantString(QString::fromUtf8(gsettings.readAllStandardOutput()));
    return value.isEmpty() ? QString() : localPath(value);
}

QString spectacleFolder(const QString &configHome)
{
    const QString file = configHome + u"/spectaclerc"_s;
    // Newer releases keep it under Save, older ones under General.
    QString value = iniValue(file, u"Save"_s, u"defaultSaveLocation"_s);
    if (value.isEmpty())
        value = iniValue(file, u"General"_s, u"default-save-location"_s);
    return value.isEmpty() ? QString() : localPath(value);
}

QString flameshotFolder(const QString &configHome)
{
    const QString value = iniValue(configHome + u"/flameshot/flameshot.ini"_s, u"General"_s, u"savePath"_s);
    return value.isEmpty() ? QString() : localPath(value);
}

void readScreenshotSettingsInBackground()
{
    GnomeSetting &setting = gnomeSetting();
    {
        std::lock_guard lock(setting.mutex);
        if (setting.started)
            return;
        setting.started = true;
    }
    QThreadPool::globalInstance()->start([] {
        const QString folder = gnomeScreenshotFolder();
        GnomeSetting &answer = gnomeSetting();
        std::lock_guard lock(answer.mutex);
        answer.folder = folder;
    });
}

QString gnomeScreenshotFolderSoFar()
{
    readScreenshotSettingsInBackground();
    GnomeSetting &setting = gnomeSetting();
    std::lock_guard lock(setting.mutex);
    return setting.folder.value_or(QString());
}

} // namespace platform
