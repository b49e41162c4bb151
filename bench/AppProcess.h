#pragma once

// The real plimvale binary for the benchmarks: started offscreen in a home
// of its own with one watched folder, its log pumped while waiting.

#include "Platform/Bookmarks.h"
#include "Plimvale/PlimvaleProcess.h"
#include "Store/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace benchsupport {

// The number a field of /proc/<pid>/status starts with (kB for memory);
// -1 when unreadable.
inline double statusNumber(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// A memory field of /proc/<pid>/status in megabytes; -1 when unreadable.
inline double statusMegabytes(qint64 pid, const QByteArray &field)
{
    const double kilobytes = statusNumber(pid, field);
    return kilobytes < 0 ? -1 : kilobytes / 1024.0;
}

inline double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Pumps the process's output while waiting, so it never blocks on a full pipe.
inline bool waitFor(QProcess &process, QString &log, const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        process.waitForReadyRead(20);
        log += QString::fromUtf8(process.readAllStandardError());
        if (done())
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

// The stage `stage` of each pipeline log line about a renamed file, in
// seconds, in the order of the lines ("ocr=1402ms").
inline std::vector<double> stageTimes(const QString &log, const QString &stage)
{
    std::vector<double> times;
    for (const QString &line : log.split(u'\n'))
        if (line.contains(QStringLiteral(" renamed ")))
            for (const QString &part : line.split(u' '))
                if (part.startsWith(stage + u'=')) // "ocr=155ms", the last "total=980ms)"
                    times.push_back(part.mid(stage.size() + 1).section(QStringLiteral("ms"), 0, 0).toDouble() / 1000.0);
    return times;
}

// A home with one watched folder (`watched()`) and a scratch folder. `fill`
// is handed the library file, its tables made, before the folder is added.
class AppHome {
public:
    explicit AppHome(const std::function<void(const QString &libraryFile)> &fill = {}) : m_home(m_root.path())
    {
        QDir(m_root.path()).mkpath(QStringLiteral("scratch"));
        if (fill) {
            store::Store::openStore(m_home.libraryFile()).reset();
            fill(m_home.libraryFile());
        }
        auto library = store::Store::openStore(m_home.libraryFile());
        library->upsertWatchedFolder(watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())),
                                     false);
        // Someone who has been through the guide: the first run's guide
        // would hold the library window open, so where a tray is found the
        // program stays hidden.
        QDir(m_home.path(QStringLiteral("config"))).mkpath(QStringLiteral("Plimrook"));
        QFile settings(m_home.path(QStringLiteral("config/Plimrook/Plimvale.json")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QJsonDocument(QJsonObject{{QStringLiteral("general.onboardingDone"), true}}).toJson());
    }

    QString watched() const { return m_home.watched(); }
    QString libraryFile() const { return m_home.libraryFile(); }
    QString scratch() const { return m_home.path(QStringLiteral("scratch")); }

    // Starts plimvale in `process` and waits until it has started; says why
    // on stderr and answers false when it did not within 30 s. Without
    // PLIMVALE_MODEL_HOST set, no model answers. `binary`: another build of
    // plimvale, to compare with.
    bool start(QProcess &process, QString &log, const QString &binary = QStringLiteral(PLIMVALE_BINARY)) const
    {
        const QByteArray modelHost = qgetenv("PLIMVALE_MODEL_HOST");
        QProcessEnvironment env = m_home.environment(
            QUrl(modelHost.isEmpty() ? QStringLiteral("http://127.0.0.1:9") : QString::fromUtf8(modelHost)));
        // Offscreen there is no tray, so the library window shows at start; on an
        // X server with a tray host the program stays hidden, as a user runs it.
        const QByteArray display = qgetenv("PLIM_BENCH_DISPLAY");
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
        }
        process.setProcessEnvironment(env);
        process.start(binary);
        if (waitFor(
                process, log, [&] { return log.contains(QStringLiteral("started: ")); }, 30000))
            return true;
        std::fprintf(stderr, "plimvale did not start:\n%s\n", qPrintable(log));
        return false;
    }

private:
    QTemporaryDir m_root;
    testsupport::PlimvaleHome m_home;
};

} // namespace benchsupport
