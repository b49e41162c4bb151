#pragma once

// The real plimvale binary run as a user would run it: offscreen, in a home,
// XDG folders and runtime folder of the test's own, with its log on stderr.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <memory>

namespace testsupport {

class PlimvaleHome {
public:
    explicit PlimvaleHome(const QString &root) : m_root(root)
    {
        for (const char *sub : {"home", "data", "config", "cache", "runtime", "watched"})
            QDir(root).mkpath(QString::fromUtf8(sub));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString path(const QString &sub) const { return QDir(m_root).filePath(sub); }
    QString libraryFile() const { return path(QStringLiteral("data/Plimrook/Plimrook.sqlite")); }
    QString watched() const { return path(QStringLiteral("watched")); }

    QProcessEnvironment environment(const QUrl &modelHost) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        env.insert(QStringLiteral("PLIMVALE_MODEL_HOST"), modelHost.toString());
        env.insert(QStringLiteral("PLIMVALE_MODEL"), QStringLiteral("harbor-model"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

private:
    QString m_root;
};

class PlimvaleProcess {
public:
    // `launcher`: a command that runs the binary (its path and the arguments
    // are appended), for a start inside a namespace or the like.
    PlimvaleProcess(const PlimvaleHome &home, const QUrl &modelHost, const QStringList &arguments = {},
                    const QProcessEnvironment &overrides = {}, const QStringList &launcher = {})
    {
        m_process = std::make_unique<QProcess>();
        QProcessEnvironment env = home.environment(modelHost);
        for (const QString &name : overrides.keys())
            env.insert(name, overrides.value(name));
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(m_process.get(), &QProcess::readyReadStandardError, m_process.get(),
                         [this] { m_log += QString::fromUtf8(m_process->readAllStandardError()); });
        if (launcher.isEmpty())
            m_process->start(QStringLiteral(PLIMVALE_BINARY), arguments);
        else
            m_process->start(launcher.constFirst(),
                             launcher.mid(1) + QStringList{QStringLiteral(PLIMVALE_BINARY)} + arguments);
    }
    ~PlimvaleProcess()
    {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }

    QProcess &process() { return *m_process; }
    QString log()
    {
        m_log += QString::fromUtf8(m_process->readAllStandardError());
        return m_log;
    }
    int count(const QString &text) { return static_cast<int>(log().count(text)); }
    bool waitForLog(const QString &text, int timeoutMs = 30000)
    {
        return QTest::qWaitFor(
                   [&] { return log().contains(text) || m_process->state() == QProcess::NotRunning; },
                   timeoutMs) &&
               log().contains(text);
    }
    // The default only guards against a hang: a quit under a sanitizer's
    // exit checks on a loaded machine takes far longer than one in use.
    bool waitForExit(int timeoutMs = 60000)
    {
        return QTest::qWaitFor([&] { return m_process->state() == QProcess::NotRunning; }, timeoutMs);
    }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_log;
};

} // namespace testsupport
