/*
 * Carries blocking JSON requests to the model server on the loopback interface and turns whatever
 * goes wrong into a ModelError of a fitting kind. describe(), chat() and load() build a request
 * and pass it to call(), which has loopbackEndpoint() check the configured host before exchange()
 * opens a socket. exchange() gathers bytes and hands all of them to parseResponse() after each
 * wait, until that returns a whole response. call() then checks the status and parses the body. A
 * connection serves one request, so the only state that calls on different threads share here is
 * the cancellation counter.
 */
#include "Platform/ModelClient.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

using std::chrono::milliseconds;

// A larger answer is not one the API gives for our requests.
// The answer is one short JSON object: a bigger body is refused before it
// costs time and memory to read.
constexpr qsizetype kMaxBodyBytes = 1024 * 1024;
// Not a limit on the headers by themselves: exchange() adds it to kMaxBodyBytes to bound
// everything received, 1048576 + 65536 = 1114112 bytes, chunk framing included.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

ModelError tooLarge()
{
    return ModelError(ModelError::Kind::badAnswer,
                      QStringLiteral("The local model server's answer is too large"));
}

QString seconds(milliseconds timeout)
{
    return QString::number(timeout.count() / 1000.0, 'g', 3) + QStringLiteral(" s");
}

// `body` holds the payload alone, with any chunk framing already taken out.
struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// Reads a response from the bytes received so far; nothing until it is whole.
// `closed` tells whether the peer has closed, which ends a body of no stated
// length.
std::optional<HttpResponse> parseResponse(const QByteArray &data, bool closed)
{
    // No progress is kept between calls: each one starts again at the first byte of `data`, so the
    // caller must pass everything received, not just the newest piece.
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. value() gives an
    // empty array for a missing element, so a short or empty status line ends in badAnswer below
    // instead of an access out of range.
    const QList<QByteArray> headerLines = data.left(headerEnd).split('\n');
    const QList<QByteArray> statusParts = headerLines.value(0).trimmed().split(' ');
    bool ok = false;
    const int status = statusParts.value(1).toInt(&ok);
    if (!statusParts.value(0).startsWith("HTTP/1.") || !ok)
        throw ModelError(ModelError::Kind::badAnswer,
                         QStringLiteral("The local model server gave an answer that is not HTTP"));
    std::optional<qsizetype> contentLength;
    bool chunked = false;
    for (qsizetype i = 1; i < headerLines.size(); ++i) {
        const QByteArray line = headerLines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines with no colon and lines with nothing before it.
        if (colon <= 0)
            continue;
        // Header names are case-insensitive in HTTP, so they are compared in lower case.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qsizetype length = value.toLongLong(&ok);
            if (!ok || length < 0)
                throw ModelError(ModelError::Kind::badAnswer,
                                 QStringLiteral("The local model server sent a bad Content-Length"));
            // Judged by the stated length, before the body has to arrive.
            if (length > kMaxBodyBytes)
                throw tooLarge();
            contentLength = length;
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        }
    }
    const QByteArray rest = data.mid(headerEnd + 4);
    // Chunked framing comes before Content-Length: when both headers are present, the length is
    // not used to cut the body.
    if (chunked) {
        QByteArray body;
        qsizetype pos = 0;
        for (;;) {
            // For "5\r\nhello\r\n0\r\n\r\n" the first lineEnd is 1, the data starts at 3 and the
            // next pos is 1 + 2 + 5 + 2 = 10, where the closing "0" stands.
            const qsizetype lineEnd = rest.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return std::nullopt;
            QByteArray sizeText = rest.mid(pos, lineEnd - pos);
            // A chunk size may be followed by extensions after a semicolon; they are dropped, as
            // toLongLong() would fail on them.
            if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                sizeText.truncate(semi);
            // Chunk sizes are hexadecimal: "1a" means 26 bytes.
            const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                throw ModelError(ModelError::Kind::badAnswer,
                                 QStringLiteral("The local model server sent a bad chunk"));
            // The zero chunk completes the body. Trailer lines after it are neither read nor
            // waited for.
            if (size == 0)
                return HttpResponse{status, body};
            if (body.size() + size > kMaxBodyBytes)
                throw tooLarge();
            // Waits for the chunk's data and also the line break behind it, so that pos lands on
            // the next size line.
            if (rest.size() < lineEnd + 2 + size + 2)
                return std::nullopt;
            body += rest.mid(lineEnd + 2, size);
            pos = lineEnd + 2 + size + 2;
        }
    }
    if (contentLength) {
        // Fewer bytes than stated means more are to come; bytes beyond the stated length are cut
        // off by left().
        if (rest.size() < *contentLength)
            return std::nullopt;
        return HttpResponse{status, rest.left(*contentLength)};
    }
    // With no stated length the body is measured as it grows, and only the peer's close shows that
    // it is complete.
    if (rest.size() > kMaxBodyBytes)
        throw tooLarge();
    if (!closed)
        return std::nullopt;
    return HttpResponse{status, rest};
}

// Bumped by cancelInFlight(): a call that began under an older value stops.
std::atomic<quint64> g_cancelEpoch{0};

// How long one wait on the socket lasts at most, so a cancellation is seen soon.
constexpr int kWaitSliceMs = 50;

// One request on a fresh connection, in the calling thread, without an event
// loop. The deadline bounds the whole exchange.
HttpResponse exchange(const ModelEndpoint &endpoint, const QByteArray &method, const QString &path,
                      const QByteArray &body, milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    const quint64 epoch = g_cancelEpoch.load();
    const auto checkCancelled = [epoch] {
        if (g_cancelEpoch.load() != epoch)
            throw ModelError(ModelError::Kind::closed,
                             QStringLiteral("The request to the local model server was cancelled"));
    };
    // With 20 ms left this gives 20, with 10 s left it gives 50. An expired deadline gives 0,
    // never a negative number, which the socket's waits would take as no limit.
    const auto slice = [&deadline] { return int(std::min<qint64>(deadline.remainingTime(), kWaitSliceMs)); };
    auto timedOut = [&] {
        return ModelError(ModelError::Kind::timedOut,
                          QStringLiteral("The local model server did not answer within ") + seconds(timeout));
    };

    // Local to the call, so that every way out, exceptions included, closes the connection.
    QTcpSocket socket;
    // Never through a proxy: the request must not leave this computer.
    socket.setProxy(QNetworkProxy::NoProxy);
    // The address is numeric, so connecting involves no name lookup.
    socket.connectToHost(endpoint.address, endpoint.port);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        if (socket.error() == QAbstractSocket::SocketTimeoutError)
            throw timedOut();
        throw ModelError(ModelError::Kind::unreachable,
                         QStringLiteral("The local model server is not running at ") + endpoint.hostHeader +
                             QStringLiteral(" (") + socket.errorString() + QStringLiteral(")"));
    }

    // "Connection: close" asks the server to close after answering, which parseResponse() depends
    // on to end a body without a stated length.
    QByteArray request = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: " + endpoint.hostHeader.toUtf8() +
                         "\r\nAccept: application/json\r\nConnection: close\r\n";
    // Null and empty differ here: describe() passes a null array with its GET and sends no content
    // headers, while an empty but non-null body would be announced with length 0.
    if (!body.isNull())
        request +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    socket.write(request);
    // write() only queues the bytes; without an event loop it is the waits below that send them.
    while (socket.bytesToWrite() > 0) {
        checkCancelled();
        if (deadline.hasExpired())
            throw timedOut();
        if (!socket.waitForBytesWritten(slice())) {
            // Only this slice ran out. The loop goes round to look at the cancellation and the
            // whole deadline again.
            if (socket.error() == QAbstractSocket::SocketTimeoutError)
                continue;
            throw ModelError(ModelError::Kind::closed,
                             QStringLiteral("The local model server closed the connection"));
        }
    }

    QByteArray received;
    for (;;) {
        checkCancelled();
        received += socket.readAll();
        if (received.size() > kMaxBodyBytes + kMaxHeaderBytes)
            throw tooLarge();
        const bool closed = socket.state() != QAbstractSocket::ConnectedState;
        // Tried before the checks for a closed peer and for the deadline, so an answer that has
        // arrived whole counts even if the server closed right after it or the time has just run
        // out.
        if (auto response = parseResponse(received, closed))
            return *response;
        // What arrived is still incomplete, for example a body shorter than its Content-Length,
        // and no more will come.
        if (closed) {
            throw ModelError(ModelError::Kind::closed,
                             QStringLiteral("The local model server closed the connection "
                                            "before answering"));
        }
        if (deadline.hasExpired())
            throw timedOut();
        if (!socket.waitForReadyRead(slice())) {
            if (socket.error() == QAbstractSocket::SocketTimeoutError && deadline.hasExpired())
                throw timedOut();
            // Closed by the peer: take what is buffered and decide above.
        }
    }
}

} // namespace

// Only moves the counter on. The calls notice it themselves in checkCancelled(), between waits of
// at most kWaitSliceMs while sending and receiving, and throw on their own threads.
void ModelClient::cancelInFlight()
{
    g_cancelEpoch.fetch_add(1);
}

namespace {

// `what` is the request's path and serves the error message alone. An empty body, an array or a
// bare value is refused like broken JSON.
QJsonObject parseObject(const QByteArray &body, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ModelError(ModelError::Kind::badAnswer, QStringLiteral("The local model server's answer to ") +
                                                          what + QStringLiteral(" is not a JSON object"));
    return document.object();
}

// "llava-phi3" names the same model as "llava-phi3:latest".
bool sameModel(const QString &listed, const QString &wanted)
{
    // A name that carries a tag stays as it is, so "llava-phi3:other" does not match a plain
    // "llava-phi3".
    auto normal = [](const QString &name) {
        return name.contains(u':') ? name : name + QStringLiteral(":latest");
    };
    return normal(listed) == normal(wanted);
}

// chat() relies on this form ending in the closing brace, with no newline after it.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The text is kept as UTF-8, which description() expects when it converts what() back.
ModelError::ModelError(Kind kind, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind)
{
}

ModelConfig ModelConfig::fromEnvironment()
{
    ModelConfig config;
    const QString host = qEnvironmentVariable("PLIMVALE_MODEL_HOST").trimmed();
    // The scheme is added first because QUrl would take the "localhost" of "localhost:11434" for
    // one. A blank variable counts as unset. The address is not judged here but in
    // loopbackEndpoint(), when a call uses it.
    if (!host.isEmpty())
        config.host = QUrl(host.contains(QStringLiteral("://")) ? host : QStringLiteral("http://") + host);
    const QString model = qEnvironmentVariable("PLIMVALE_MODEL").trimmed();
    if (!model.isEmpty())
        config.model = model;
    return config;
}

ModelEndpoint loopbackEndpoint(const QUrl &host)
{
    auto refuse = [&](const QString &why) {
        return ModelError(ModelError::Kind::refusedHost,
                          QStringLiteral("Refused the model server address \"") + host.toString() +
                              QStringLiteral("\": ") + why);
    };
    if (!host.isValid() || host.scheme() != QStringLiteral("http"))
        throw refuse(QStringLiteral("only plain http:// addresses on this computer are used"));
    const QString name = host.host();
    QHostAddress address;
    if (name.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(name) || !address.isLoopback())
        throw refuse(QStringLiteral("only 127.0.0.0/8, ::1 and localhost are allowed, so that "
                                    "nothing leaves this computer"));
    if (!address.scopeId().isEmpty())
        throw refuse(QStringLiteral("a scoped address is not a loopback address"));
    const int port = host.port(80);
    if (port <= 0 || port > 65535)
        throw refuse(QStringLiteral("the port is not valid"));
    // An IPv6 address needs brackets to keep its colons apart from the port's, as in
    // "[::1]:11434".
    const QString hostText = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[") + address.toString() + QStringLiteral("]")
                                 : address.toString();
    return {address, quint16(port), hostText + u':' + QString::number(port)};
}

ModelClient::ModelClient(ModelConfig config) : m_config(std::move(config)) {}

// All requests pass through here, so the host is checked anew for each one and a refused address
// throws before any connection is tried.
QJsonObject ModelClient::call(const QByteArray &method, const QString &path, const QByteArray &body,
                              milliseconds timeout) const
{
    const ModelEndpoint endpoint = loopbackEndpoint(m_config.host);
    const HttpResponse response = exchange(endpoint, method, path, body, timeout);
    // Redirects land here too: a 302 is reported as serverError and not followed.
    if (response.status < 200 || response.status > 299) {
        QString detail;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
        // A 404 with {"error":"no such model"} reads "answered 404: no such model"; a body of
        // another shape leaves the status alone in the message.
        if (error.error == QJsonParseError::NoError && document.isObject())
            detail = document.object().value(QStringLiteral("error")).toString();
        throw ModelError(ModelError::Kind::serverError,
                         QStringLiteral("The local model server answered ") +
                             QString::number(response.status) +
                             (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    }
    return parseObject(response.body, path);
}

std::optional<ModelDescription> ModelClient::describe() const
{
    // One probe, one time budget for both calls.
    const QDeadlineTimer deadline(m_config.probeTimeout);
    // If listing the models took 120 of 300 ms, the second call gets 180. The floor of 1 keeps its
    // timeout above zero when nothing is left.
    auto remaining = [&] { return milliseconds(std::max<qint64>(1, deadline.remainingTime())); };
    const QJsonObject tags = call("GET", QStringLiteral("/api/tags"), QByteArray(), remaining());
    const QJsonValue models = tags.value(QStringLiteral("models"));
    // A missing "models" is an error, whereas an empty list is a proper answer and leads to
    // nullopt below.
    if (!models.isArray())
        throw ModelError(ModelError::Kind::badAnswer,
                         QStringLiteral("The local model server's list of models is not a list"));
    ModelDescription description;
    for (const QJsonValue &entry : models.toArray()) {
        const QJsonObject model = entry.toObject();
        // Either key may carry the name; the first one that matches is kept in the server's own
        // spelling.
        for (const QString &key : {QStringLiteral("name"), QStringLiteral("model")}) {
            const QString name = model.value(key).toString();
            if (!name.isEmpty() && sameModel(name, m_config.model)) {
                description.name = name;
                break;
            }
        }
        if (!description.name.isEmpty())
            break;
    }
    if (description.name.isEmpty())
        return std::nullopt;

    QJsonObject request;
    request.insert(QStringLiteral("model"), m_config.model);
    const QJsonObject show = call("POST", QStringLiteral("/api/show"), compact(request), remaining());
    // A missing or malformed list reads as an empty array, which leaves the capabilities empty
    // rather than failing the probe.
    for (const QJsonValue &capability : show.value(QStringLiteral("capabilities")).toArray())
        description.capabilities.append(capability.toString());
    // The trained context length sits under "<architecture>.context_length".
    const QJsonObject info = show.value(QStringLiteral("model_info")).toObject();
    const QString architecture = info.value(QStringLiteral("general.architecture")).toString();
    QJsonValue length = info.value(architecture + QStringLiteral(".context_length"));
    // When the architecture is missing or its key holds no number, the first numeric entry with
    // the same suffix is taken instead.
    if (!length.isDouble()) {
        for (auto it = info.begin(); it != info.end(); ++it)
            if (it.key().endsWith(QStringLiteral(".context_length")) && it.value().isDouble()) {
                length = it.value();
                break;
            }
    }
    // A missing, zero or negative length leaves contextLength unset.
    if (length.isDouble() && length.toDouble() > 0)
        description.contextLength = length.toInt();
    return description;
}

QString ModelClient::chat(QJsonObject request, const QByteArray &format) const
{
    // `request` is the method's own copy. These three inserts replace values the caller may have
    // set under the same keys, and they ensure the object is not empty, which the comma added
    // below needs.
    request.insert(QStringLiteral("model"), m_config.model);
    // Streaming would send a series of objects, while parseObject() takes exactly one.
    request.insert(QStringLiteral("stream"), false);
    request.insert(QStringLiteral("keep_alive"), m_config.keepAlive);
    QByteArray body = compact(request);
    // QJsonObject sorts its keys, so inserting the schema there would lose its order. Instead
    // {"stream":false} becomes {"stream":false,"format":...}. `format` must itself be complete
    // JSON, since nothing here parses it.
    body.chop(1); // the closing brace; the schema goes in as written
    body += ",\"format\":" + format + '}';
    const QJsonObject answer = call("POST", QStringLiteral("/api/chat"), body, m_config.requestTimeout);
    const QJsonValue content =
        answer.value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
    // A gap at any level of message.content yields an undefined value and is caught here; an empty
    // string passes as an answer.
    if (!content.isString())
        throw ModelError(ModelError::Kind::badAnswer,
                         QStringLiteral("The local model server's answer has no message"));
    return content.toString();
}

void ModelClient::load() const
{
    QJsonObject request;
    request.insert(QStringLiteral("model"), m_config.model);
    request.insert(QStringLiteral("messages"), QJsonArray());
    request.insert(QStringLiteral("stream"), false);
    request.insert(QStringLiteral("keep_alive"), m_config.keepAlive);
    // The reply's content is dropped, but failures still throw. Loading counts against the long
    // request timeout, not the probe's.
    call("POST", QStringLiteral("/api/chat"), compact(request), m_config.requestTimeout);
}

} // namespace platform
