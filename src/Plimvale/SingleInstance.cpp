/*
 * Keeps one instance per runtime folder and passes the requests of later starts to it. The lock
 * file alone decides who is first, and the socket only carries messages. A later start connects,
 * writes its lines and disconnects, and that disconnect is what makes the listening side parse
 * them and emit its signals. Listening needs claim() to have succeeded, while notifying needs no
 * lock.
 */
#include "Plimvale/SingleInstance.h"

#include "Platform/Log.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace shell {

namespace {
// Applies to connecting and to writing separately, so one notification can block for about two
// seconds.
constexpr int kTimeoutMs = 1000;
// One request a line: "activate", or "add-folder " and an absolute path.
const QByteArray kActivate = QByteArrayLiteral("activate");
const QByteArray kAddFolder = QByteArrayLiteral("add-folder ");
// A request of exactly 65536 bytes is still handled; one byte more and it is dropped whole.
constexpr qint64 kMaxRequestBytes = 64 * 1024;
} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder)
{
    if (m_folder.isEmpty())
        m_folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Has to be set before listen(), which creates the socket with these permissions.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection()) {
            // The request is read whole, once the other side has said all and gone.
            auto received = std::make_shared<QByteArray>();
            connect(peer, &QLocalSocket::readyRead, peer, [peer, received] {
                received->append(peer->readAll());
                if (received->size() > kMaxRequestBytes)
                    peer->abort();
            });
            connect(peer, &QLocalSocket::disconnected, this, [this, peer, received] {
                // Picks up bytes that came in with the disconnect. The size is checked again
                // below, so a request cut off for its length is not handled in part.
                received->append(peer->readAll());
                peer->deleteLater();
                if (received->size() <= kMaxRequestBytes)
                    handle(*received);
            });
        }
    });
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock. The other way round, a new instance could claim the folder
    // and listen in between, and closing here would then remove its socket file.
    m_server.close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::lockPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("plimvale.lock"));
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("plimvale.socket"));
}

bool SingleInstance::claim()
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a lock whose process is gone counts as stale, however old it is.
    m_lock->setStaleLockTime(0);
    // Zero means no waiting: a held lock sends the caller straight on to notify its holder.
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // A socket file left by a process that died would block listening.
    QLocalServer::removeServer(socketPath());
    // A failure to listen is only logged. This process still holds the lock and stays the one
    // instance, but later starts cannot reach it.
    if (!m_server.listen(socketPath()))
        qCWarning(platform::log::app(), "could not listen for a second start: %s",
                  qUtf8Printable(m_server.errorString()));
    return true;
}

void SingleInstance::handle(const QByteArray &request)
{
    // "add-folder /a\nactivate\n" splits into three pieces: the folder, the activation and an
    // empty one that matches nothing. Unknown lines are skipped the same way.
    for (const QByteArray &line : request.split('\n')) {
        if (line == kActivate)
            Q_EMIT activationRequested();
        else if (line.startsWith(kAddFolder))
            Q_EMIT addFolderRequested(QString::fromUtf8(line.mid(kAddFolder.size())));
    }
}

bool SingleInstance::notifyRunning(const QString &folderToAdd) const
{
    return notifyAt(socketPath(), folderToAdd);
}

bool SingleInstance::notifyAt(const QString &socketPath, const QString &folderToAdd)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray request;
    // A line break inside the path would split it into two requests, so such a folder is left out
    // and only the activation is sent.
    if (!folderToAdd.isEmpty() && !folderToAdd.contains(QLatin1Char('\n')))
        request += kAddFolder + folderToAdd.toUtf8() + '\n';
    request += kActivate + '\n';
    socket.write(request);
    // True says the bytes were written, not that the other instance has acted on them.
    const bool written = socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace shell
