#pragma once

// A private X server for one test: Xvfb picks a free display itself
// (-displayfd), so suites running at once never collide. Stopped with the object.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

namespace testsupport {

class XvfbServer {
public:
    explicit XvfbServer(const QString &screen = QStringLiteral("1280x800x24"))
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_process.waitForStarted(10000))
            return;
        (void)QTest::qWaitFor(
            [&] { return m_process.canReadLine() || m_process.state() != QProcess::Running; }, 20000);
        const QByteArray number = m_process.readLine().trimmed();
        if (number.isEmpty())
            return;
        m_display = ":" + number;
        // Under load a client started as soon as the number came has been
        // told "cannot open display": the server is asked until it answers.
        if (!QStandardPaths::findExecutable(QStringLiteral("xdpyinfo")).isEmpty())
            (void)QTest::qWaitFor([&] { return !run(QStringLiteral("xdpyinfo"), {}).isNull(); }, 30000);
    }
    ~XvfbServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    QByteArray display() const { return m_display; }

    // Runs an X client (xdotool, xprop …) against this display; its output, or
    // a null array when it failed.
    QByteArray run(const QString &program, const QStringList &arguments) const
    {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
        client.setProcessEnvironment(env);
        client.start(program, arguments);
        if (!client.waitForFinished(15000) || client.exitStatus() != QProcess::NormalExit ||
            client.exitCode() != 0)
            return QByteArray();
        const QByteArray out = client.readAllStandardOutput();
        return out.isNull() ? QByteArray("") : out;
    }

private:
    QProcess m_process;
    QByteArray m_display;
};

} // namespace testsupport
