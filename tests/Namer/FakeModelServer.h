#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A stand-in for the local model server on 127.0.0.1, answering as Ollama
// does: /api/tags lists the models, /api/show describes one (404 for an
// unknown model), /api/chat answers a non-streamed chat with the configured
// content, or loads the model when the messages are empty. It serves on a
// thread of its own with blocking sockets, one request per connection.
class FakeModelServer {
public:
    struct Request {
        QByteArray method;
        QString path;
        QByteArray body;
        QJsonObject json() const;
    };
    struct Reply {
        enum class Mode { answer, closeWithoutAnswer, stall, garbage };
        Mode mode = Mode::answer;
        int status = 200;
        QByteArray body;
        bool chunked = false;
        static Reply of(Mode mode)
        {
            Reply reply;
            reply.mode = mode;
            return reply;
        }
    };
    using Handler = std::function<Reply(const Request &)>;

    FakeModelServer();
    ~FakeModelServer();

    QUrl url() const;
    quint16 port() const { return m_port; }

    // Ollama's behaviour, over these settings.
    void setModels(const QStringList &names);
    void setCapabilities(const QStringList &capabilities);
    void setContextLength(int length);
    void setChatContent(const QString &content);
    // Replaces the behaviour for every path.
    void setHandler(Handler handler);

    QList<Request> requests() const;
    int connections() const { return m_connections.load(); }

    // Ollama's own answer, for a handler that changes only some requests.
    Reply ollama(const Request &request) const;

    static QByteArray answerJson(const QString &title, const QString &category, const QStringList &tags,
                                 const QString &app, bool sensitive);

private:
    void serve();

    mutable std::mutex m_mutex;
    QStringList m_models;
    QStringList m_capabilities;
    int m_contextLength = 4096;
    QString m_chatContent;
    Handler m_handler;
    QList<Request> m_requests;

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    quint16 m_port = 0;
    std::thread m_thread;
};
