/*
 * Answers HTTP requests from the event loop of the thread that made the object, so a test must
 * keep that loop running while it waits. The body is read at the moment of each answer, so it can
 * be changed between requests, and the Content-Length follows it.
 */
#pragma once

// Serves one body to every GET on 127.0.0.1 and counts the requests.

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testsupport {

class FeedServer {
public:
    FeedServer()
    {
        // No port is given, so the system picks a free one, which url() reports.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_received += socket->readAll();
                    // Headers can arrive in several pieces; the blank line marks their end.
                    if (!m_received.contains("\r\n\r\n"))
                        return;
                    m_received.clear();
                    ++m_requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
                    socket->write(body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(m_server.serverPort()));
    }
    int requests() const { return m_requests; }

    QByteArray body;

private:
    QTcpServer m_server;
    QByteArray m_received;
    int m_requests = 0;
};

} // namespace testsupport
