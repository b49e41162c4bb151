/*
 * Serves HTTP on the loopback interface from a background thread, so a test can drive a client and
 * then look at what it sent. The constructor starts the thread and waits for its port. For each
 * connection the thread reads a request, records it, gets a Reply from the handler or else from
 * ollama(), and writes it out as its mode says. Test and server threads share the settings, the
 * handler and the request list under m_mutex; the stop flag and the connection count are atomic.
 */
#include "FakeModelServer.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>

namespace {

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Internal Server Error";
    }
}

QByteArray errorBody(const QString &message)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact);
}

// Reads one request: headers, then a body of Content-Length bytes.
bool readRequest(QTcpSocket &socket, FakeModelServer::Request &request)
{
    QByteArray data;
    // One limit of five seconds for the whole request, not for each read, so a client that sends
    // little by little can't hold the thread longer.
    const QDeadlineTimer deadline(5000);
    for (;;) {
        const qsizetype headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            // Stays 0 without a Content-Length line, so a GET is complete at the blank line.
            // Below, 15 is the length of "content-length:", and trimmed() drops the '\r' that
            // splitting at '\n' leaves.
            qsizetype length = 0;
            const QList<QByteArray> lines = data.left(headerEnd).split('\n');
            for (const QByteArray &line : lines)
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The 4 is the blank line's "\r\n\r\n": with headerEnd 100 and a length of 20, at
            // least 124 bytes must be in, else the loop reads on.
            if (data.size() >= headerEnd + 4 + length) {
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.path = QString::fromUtf8(first.value(1));
                request.body = data.mid(headerEnd + 4, length);
                return true;
            }
        }
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        data += socket.readAll();
    }
}

// write() only fills the socket's buffer, and this thread runs no event loop to empty it, so the
// waits do the sending. A failed wait ends it early.
void writeAll(QTcpSocket &socket, const QByteArray &bytes)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(2000)) {
    }
}

} // namespace

QJsonObject FakeModelServer::Request::json() const { return QJsonDocument::fromJson(body).object(); }

FakeModelServer::FakeModelServer()
    : m_models{QStringLiteral("llava-phi3:latest")}, m_capabilities{QStringLiteral("completion"),
                                                                     QStringLiteral("vision")}
{
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    m_thread = std::thread([this, &listening] {
        // Made inside the thread because Qt's sockets have to be used in the thread they belong
        // to.
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            listening.set_value(0);
            return;
        }
        listening.set_value(server.serverPort());
        while (!m_stop.load()) {
            if (!server.waitForNewConnection(20))
                continue;
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                // Counted before the request is read, so connections() can exceed the number of
                // requests() when a client sends nothing complete.
                ++m_connections;
                Request request;
                if (readRequest(*socket, request)) {
                    Reply reply;
                    {
                        std::lock_guard lock(m_mutex);
                        m_requests.append(request);
                    }
                    Handler handler;
                    {
                        // Copied out so that the handler runs without the lock: it may call
                        // ollama(), which takes m_mutex itself, and one thread must not lock a
                        // std::mutex twice.
                        std::lock_guard lock(m_mutex);
                        handler = m_handler;
                    }
                    reply = handler ? handler(request) : ollama(request);
                    switch (reply.mode) {
                    case Reply::Mode::answer: {
                        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                                          statusText(reply.status) +
                                          "\r\nContent-Type: application/json; charset=utf-8\r\n";
                        if (reply.chunked) {
                            // As Go's server sends a large answer: in chunks.
                            head += "Transfer-Encoding: chunked\r\n\r\n";
                            QByteArray chunks;
                            // Each chunk is its size in hex, then the bytes: a body of 250 goes
                            // out with sizes 64, 64 and 32, for 100, 100 and 50. The zero chunk
                            // after the loop ends the body, also an empty one.
                            for (qsizetype at = 0; at < reply.body.size(); at += 100) {
                                const QByteArray piece = reply.body.mid(at, 100);
                                chunks += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
                            }
                            writeAll(*socket, head + chunks + "0\r\n\r\n");
                        } else {
                            head += "Content-Length: " + QByteArray::number(reply.body.size()) +
                                    "\r\n\r\n";
                            writeAll(*socket, head + reply.body);
                        }
                        break;
                    }
                    case Reply::Mode::garbage:
                        writeAll(*socket, "this is not http at all\r\n\r\n");
                        break;
                    case Reply::Mode::closeWithoutAnswer:
                        break;
                    // Stays silent until the client leaves, the server stops or ten seconds pass.
                    // The short waits let the socket notice a disconnect without an event loop.
                    // Further connections wait meanwhile.
                    case Reply::Mode::stall: {
                        const QDeadlineTimer limit(10000);
                        while (!m_stop.load() && !limit.hasExpired() &&
                               socket->state() == QAbstractSocket::ConnectedState)
                            socket->waitForReadyRead(20);
                        break;
                    }
                    }
                }
                socket->disconnectFromHost();
                if (socket->state() != QAbstractSocket::UnconnectedState)
                    socket->waitForDisconnected(1000);
                delete socket;
            }
        }
    });
    // Blocks until the thread listens, so url() is usable once the constructor returns. 0 means
    // listen() failed and the thread has nothing more to do.
    m_port = port.get();
}

FakeModelServer::~FakeModelServer()
{
    // Has to be set before join(), or the loop would never end. A request still being read is
    // waited for, up to its deadline.
    m_stop = true;
    m_thread.join();
}

QUrl FakeModelServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_port));
}

// Names are kept as given and need their tag: hasModel() turns a request for "llava" into
// "llava:latest", which a plain "llava" in the list doesn't match.
void FakeModelServer::setModels(const QStringList &names)
{
    std::lock_guard lock(m_mutex);
    m_models = names;
}

void FakeModelServer::setCapabilities(const QStringList &capabilities)
{
    std::lock_guard lock(m_mutex);
    m_capabilities = capabilities;
}

void FakeModelServer::setContextLength(int length)
{
    std::lock_guard lock(m_mutex);
    m_contextLength = length;
}

void FakeModelServer::setChatContent(const QString &content)
{
    std::lock_guard lock(m_mutex);
    m_chatContent = content;
}

void FakeModelServer::setHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

QList<FakeModelServer::Request> FakeModelServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QByteArray FakeModelServer::answerJson(const QString &title, const QString &category,
                                       const QStringList &tags, const QString &app, bool sensitive)
{
    QJsonObject answer{{QStringLiteral("title"), title},
                       {QStringLiteral("category"), category},
                       {QStringLiteral("tags"), QJsonArray::fromStringList(tags)},
                       {QStringLiteral("app"), app},
                       {QStringLiteral("hasSensitiveData"), sensitive}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

FakeModelServer::Reply FakeModelServer::ollama(const Request &request) const
{
    // Held to the end, since the code below reads the settings; it must not call the setters or
    // requests(), which lock too.
    std::lock_guard lock(m_mutex);
    auto json = [](const QJsonObject &object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    };
    auto hasModel = [&](const QString &name) {
        const QString wanted = name.contains(u':') ? name : name + QStringLiteral(":latest");
        return m_models.contains(wanted);
    };
    if (request.method == "GET" && request.path == QStringLiteral("/api/tags")) {
        QJsonArray models;
        for (const QString &name : m_models)
            models.append(QJsonObject{{QStringLiteral("name"), name},
                                      {QStringLiteral("model"), name},
                                      {QStringLiteral("size"), 2934476730LL},
                                      {QStringLiteral("details"),
                                       QJsonObject{{QStringLiteral("family"), QStringLiteral("llama")}}}});
        return {Reply::Mode::answer, 200, json({{QStringLiteral("models"), models}}), false};
    }
    // Empty when the body holds no JSON object or no model; hasModel() then looks for ":latest",
    // which the default list lacks, and the answer is a 404.
    const QString model = request.json().value(QStringLiteral("model")).toString();
    if (request.method == "POST" && request.path == QStringLiteral("/api/show")) {
        if (!hasModel(model))
            return {Reply::Mode::answer, 404,
                    errorBody(QStringLiteral("model '") + model + QStringLiteral("' not found")), false};
        // The prefix of "llama.context_length" is the value of "general.architecture", so a change
        // to one needs the same change in the other.
        const QJsonObject info{{QStringLiteral("general.architecture"), QStringLiteral("llama")},
                               {QStringLiteral("general.parameter_count"), 3821079552LL},
                               {QStringLiteral("llama.context_length"), m_contextLength},
                               {QStringLiteral("llama.embedding_length"), 3072}};
        // The repeated line alone makes 780 characters before escaping, so the body spans several
        // 100-byte chunks.
        const QJsonObject show{
            {QStringLiteral("modelfile"), QStringLiteral("# Modelfile generated by \"ollama show\"\n").repeated(20)},
            {QStringLiteral("template"), QStringLiteral("{{ .System }} {{ .Prompt }}")},
            {QStringLiteral("details"), QJsonObject{{QStringLiteral("format"), QStringLiteral("gguf")}}},
            {QStringLiteral("model_info"), info},
            {QStringLiteral("capabilities"), QJsonArray::fromStringList(m_capabilities)}};
        // Go sends a body this large in chunks.
        return {Reply::Mode::answer, 200, json(show), true};
    }
    if (request.method == "POST" && request.path == QStringLiteral("/api/chat")) {
        if (!hasModel(model))
            return {Reply::Mode::answer, 404,
                    errorBody(QStringLiteral("model '") + model + QStringLiteral("' not found, try pulling it first")),
                    false};
        // Messages that are missing count as empty too.
        const bool load = request.json().value(QStringLiteral("messages")).toArray().isEmpty();
        const QJsonObject answer{
            {QStringLiteral("model"), model},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-16T09:00:00.000000Z")},
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                   {QStringLiteral("content"), load ? QString() : m_chatContent}}},
            {QStringLiteral("done_reason"), load ? QStringLiteral("load") : QStringLiteral("stop")},
            {QStringLiteral("done"), true}};
        return {Reply::Mode::answer, 200, json(answer), false};
    }
    // Also reached by a known path with another method, such as a GET of /api/chat.
    return {Reply::Mode::answer, 404, "404 page not found", false};
}
