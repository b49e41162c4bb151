#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>

// A client of a local model server that speaks the Ollama HTTP API. It only
// ever talks to this computer: any host outside the loopback range is refused
// before a socket is made. Every call blocks the calling thread up to its
// timeout and needs no event loop, so the pipeline's worker thread can use it.
namespace platform {

class ModelError : public std::runtime_error {
public:
    enum class Kind {
        refusedHost, // the configured address is not on this computer
        unreachable, // nothing answers at the address (server not running)
        timedOut,    // the server took longer than the call's timeout
        closed,      // the server closed the connection before answering
        serverError, // a non-2xx status
        badAnswer,   // an answer that is not what the API promises
    };
    ModelError(Kind kind, const QString &description);
    Kind kind() const { return m_kind; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

struct ModelConfig {
    QUrl host = QUrl(QStringLiteral("http://127.0.0.1:11434"));
    QString model = QStringLiteral("llava-phi3");
    std::chrono::milliseconds probeTimeout{300};
    std::chrono::milliseconds requestTimeout{30000};
    // How long the server keeps the model loaded after a call; the warm-up
    // repeats every 30 minutes.
    QString keepAlive = QStringLiteral("30m");

    // Host from PLIMVALE_MODEL_HOST, model from PLIMVALE_MODEL; defaults above.
    static ModelConfig fromEnvironment();
};

// The loopback address a host URL stands for: an IP literal in 127.0.0.0/8 or
// ::1, or the name "localhost" (taken as 127.0.0.1, never looked up). Throws
// ModelError(refusedHost) for anything else, including other schemes than http.
struct ModelEndpoint {
    QHostAddress address;
    quint16 port = 0;
    QString hostHeader;
};
ModelEndpoint loopbackEndpoint(const QUrl &host);

struct ModelDescription {
    QString name;             // as the server lists it, e.g. "llava-phi3:latest"
    QStringList capabilities; // e.g. "completion", "vision"
    std::optional<int> contextLength;
};

class ModelClient {
public:
    explicit ModelClient(ModelConfig config = ModelConfig::fromEnvironment());

    const ModelConfig &config() const { return m_config; }

    // GET /api/tags, then POST /api/show, both within the probe timeout.
    // Returns nothing when the server answers but does not list the model.
    std::optional<ModelDescription> describe() const;

    // POST /api/chat with `stream` off and `format` (a JSON schema, kept
    // byte for byte so its property order holds); returns the answer
    // message's content.
    QString chat(QJsonObject request, const QByteArray &format) const;

    // Asks the server to load the model and keep it loaded (an empty chat).
    void load() const;

    // Ends every call in flight, on any thread, within a fraction of a
    // second (ModelError closed); calls made afterwards are not affected.
    static void cancelInFlight();

private:
    QJsonObject call(const QByteArray &method, const QString &path, const QByteArray &body,
                     std::chrono::milliseconds timeout) const;

    ModelConfig m_config;
};

} // namespace platform
