#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace shell {

// One running Plimvale per user: a lock file and a local socket in the user's
// runtime folder. The first instance holds the lock and listens; a later one
// finds the lock held, tells the first through the socket and leaves.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // In `folder` (default: XDG_RUNTIME_DIR, else Qt's runtime location).
    explicit SingleInstance(const QString &folder = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance. A lock left by a
    // process that died is taken over.
    bool claim();
    // Tells the running instance that the user started Plimvale again, with
    // the folder to watch that this start was given (an absolute path, or
    // empty); false when it could not be reached.
    bool notifyRunning(const QString &folderToAdd = QString()) const;
    // The same, to the instance listening at `socketPath`, which may be in
    // another runtime folder.
    static bool notifyAt(const QString &socketPath, const QString &folderToAdd = QString());

    QString lockPath() const;
    QString socketPath() const;

Q_SIGNALS:
    // A second start asked this instance to come forward.
    void activationRequested();
    // A second start was given a folder to watch (an absolute path).
    void addFolderRequested(const QString &folder);

private:
    void handle(const QByteArray &request);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

} // namespace shell
