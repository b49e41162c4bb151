#include "Platform/SigningKey.h"
#include "Platform/UpdateFeed.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace platform::updates;
using namespace std::chrono_literals;

namespace {

// An HTTP server on one address of this machine that counts the connections
// it accepts and answers each request with what `answer` writes.
class LocalServer {
public:
    using Answer = std::function<void(QTcpSocket *)>;

    explicit LocalServer(const QHostAddress &address, Answer answer) : m_answer(std::move(answer))
    {
        m_listening = m_server.listen(address);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                auto received = std::make_shared<QByteArray>();
                // One request a connection, as each answer says: a request
                // sent on it while it closes is sent again on a new one.
                auto answered = std::make_shared<bool>(false);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
                    *received += socket->readAll();
                    if (!*answered && received->contains("\r\n\r\n") && m_answer) {
                        *answered = true;
                        m_paths.append(QString::fromLatin1(received->split(' ').value(1)));
                        received->clear();
                        m_answer(socket);
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listening() const { return m_listening; }
    int connections() const { return m_connections; }
    // The path of each request answered so far, in order.
    const QStringList &paths() const { return m_paths; }
    QUrl url(const QString &path = QStringLiteral("/feed.json")) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(m_server.serverAddress().toString());
        url.setPort(m_server.serverPort());
        url.setPath(path);
        return url;
    }

private:
    QTcpServer m_server;
    Answer m_answer;
    bool m_listening = false;
    int m_connections = 0;
    QStringList m_paths;
};

void answerWith(QTcpSocket *socket, const QByteArray &body)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void redirectTo(QTcpSocket *socket, const QUrl &target)
{
    socket->write("HTTP/1.1 302 Found\r\nLocation: " + target.toEncoded() +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

// This machine's own address that is not loopback, if it has one.
std::optional<QHostAddress> ownOutsideAddress()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
            !address.isLinkLocal())
            return address;
    return std::nullopt;
}

std::optional<CheckResult> runCheck(FeedClient &client, const QUrl &feed)
{
    std::optional<CheckResult> result;
    if (!client.check(feed, [&](const CheckResult &answer) { result = answer; }))
        return std::nullopt;
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
        ADD_FAILURE() << "the check did not end";
    return result;
}

} // namespace

// A feed that keeps sending a byte now and then, or goes quiet after its
// headers, is given up, and the next check can start.
TEST(FeedFetchTest, aSlowFeedEndsTheCheckWithAFailure)
{
    const struct {
        const char *what;
        FeedClient::Limits limits;
        std::chrono::milliseconds every; // between bytes; 0: none after the headers
    } cases[] = {
        {"a byte every 50 ms, for ever", {600ms, 5000ms}, 50ms},
        {"silent after its headers", {10000ms, 300ms}, 0ms},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LocalServer server(QHostAddress::LocalHost, [every = c.every](QTcpSocket *socket) {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
            if (every == 0ms)
                return;
            auto *drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            drip->start(every);
        });
        ASSERT_TRUE(server.listening());
        const testsupport::SigningKey key;
        FeedClient client(key.publicKey(), QStringLiteral("1.0.0"), c.limits);
        const std::optional<CheckResult> result = runCheck(client, server.url());
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->failed());
        EXPECT_FALSE(result->newer.has_value());
        EXPECT_FALSE(client.isChecking());
    }
}

// A redirect is followed only to where the feed itself could be: a plain
// HTTP address off the loopback is refused before anything connects to it.
TEST(FeedFetchTest, aRedirectIsCheckedBeforeItIsFollowed)
{
    const testsupport::SigningKey key;
    const QByteArray feed = key.envelope(testsupport::SigningKey::releases(
        {{QStringLiteral("2.0.0"), QStringLiteral("https://example.org/2.0")}}));
    LocalServer loopbackTarget(QHostAddress::LocalHost,
                               [&feed](QTcpSocket *socket) { answerWith(socket, feed); });
    ASSERT_TRUE(loopbackTarget.listening());

    // Allowed: on to another loopback server, which answers.
    {
        LocalServer origin(QHostAddress::LocalHost,
                           [&](QTcpSocket *socket) { redirectTo(socket, loopbackTarget.url()); });
        FeedClient client(key.publicKey(), QStringLiteral("1.0.0"));
        const std::optional<CheckResult> result = runCheck(client, origin.url());
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->failed()) << result->error.toStdString();
        ASSERT_TRUE(result->newer.has_value());
        EXPECT_EQ(result->newer->version, QStringLiteral("2.0.0"));
        EXPECT_EQ(loopbackTarget.connections(), 1);
    }

    const std::optional<QHostAddress> outside = ownOutsideAddress();
    if (!outside)
        GTEST_SKIP() << "this machine has no address outside the loopback to redirect to";
    // Refused: plain HTTP to this machine's outside address, which listens
    // and counts, so that nothing ever leaves the machine.
    LocalServer offLoopback(*outside, [&feed](QTcpSocket *socket) { answerWith(socket, feed); });
    ASSERT_TRUE(offLoopback.listening());
    const QList<QUrl> refused{
        offLoopback.url(),
        QUrl(QStringLiteral("file:///etc/passwd")),
        QUrl(QStringLiteral("ftp://%1:%2/feed.json").arg(outside->toString()).arg(offLoopback.url().port())),
    };
    for (const QUrl &target : refused) {
        SCOPED_TRACE(target.toString().toStdString());
        LocalServer origin(QHostAddress::LocalHost, [&](QTcpSocket *socket) { redirectTo(socket, target); });
        FeedClient client(key.publicKey(), QStringLiteral("1.0.0"));
        const std::optional<CheckResult> result = runCheck(client, origin.url());
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->failed());
        EXPECT_FALSE(result->newer.has_value());
        // A connection started before the refusal would arrive by now.
        QTest::qWait(300);
        EXPECT_EQ(offLoopback.connections(), 0);
        EXPECT_EQ(origin.connections(), 1);
    }
}

// A feed is followed through three redirects at most: a fourth, or a loop,
// ends the check without another request.
TEST(FeedFetchTest, aFeedIsFollowedThroughThreeRedirectsAtMost)
{
    const testsupport::SigningKey key;
    const QByteArray feed = key.envelope(testsupport::SigningKey::releases(
        {{QStringLiteral("2.0.0"), QStringLiteral("https://example.org/2.0")}}));
    const struct {
        const char *what;
        int hops; // redirects before the feed answers; -1: for ever
        bool found;
    } cases[] = {
        {"three redirects", 3, true},
        {"four redirects", 4, false},
        {"a loop", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LocalServer *self = nullptr;
        LocalServer server(QHostAddress::LocalHost, [&](QTcpSocket *socket) {
            const int hop = int(self->paths().size());
            if (c.hops >= 0 && hop > c.hops)
                answerWith(socket, feed);
            else
                redirectTo(socket, self->url(c.hops < 0 ? QStringLiteral("/feed.json")
                                                        : QStringLiteral("/hop%1.json").arg(hop)));
        });
        self = &server;
        ASSERT_TRUE(server.listening());
        FeedClient client(key.publicKey(), QStringLiteral("1.0.0"));
        const std::optional<CheckResult> result = runCheck(client, server.url());
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->failed(), !c.found) << result->error.toStdString();
        EXPECT_EQ(result->newer.has_value(), c.found);
        // A request started after the refusal would arrive by now.
        QTest::qWait(300);
        EXPECT_EQ(server.paths().size(), 4) << server.paths().join(u' ').toStdString();
    }
}
