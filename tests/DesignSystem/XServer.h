#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

// A private Xvfb for one test: it picks a free display number itself
// (-displayfd), is ready to take connections when the constructor returns,
// and is stopped when the object goes.
class XServer {
public:
    XServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        m_process.start(program,
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        const QDeadlineTimer deadline(20000);
        QByteArray out;
        while (!deadline.hasExpired() && !out.contains('\n') && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
        }
        if (!out.contains('\n'))
            return;
        const QByteArray display = ':' + out.trimmed();
        // Wait until the server takes connections.
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            xcb_connection_t *probe = xcb_connect(display.constData(), nullptr);
            const bool ready = !xcb_connection_has_error(probe);
            xcb_disconnect(probe);
            if (ready) {
                m_display = display;
                return;
            }
            QThread::msleep(20);
        }
    }
    ~XServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // ":N", or empty when no server could start.
    QByteArray display() const { return m_display; }

private:
    QProcess m_process;
    QByteArray m_display;
};
