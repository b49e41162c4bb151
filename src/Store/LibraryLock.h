#pragma once

#include <QString>

namespace store {

// Creates every missing folder on the way to `folder`, readable by the user
// only: the library holds the text recognized on the user's screenshots.
// Throws StoreError.
void makeLibraryFolder(const QString &folder);

// One process at a time per library, whatever runtime folder or session each
// started in: an exclusive lock (flock) on "<library>.lock" beside the
// database, held from take() until this object goes, which is the process's
// end. The holder notes in the file where it listens, so that a later start
// can reach it.
class LibraryLock {
public:
    enum class Outcome {
        taken,
        // Another process holds the library.
        heldElsewhere,
        // The lock file cannot be made or locked (a read-only folder, an
        // immutable file, no such file system support); why is in error().
        // A name that held no lock file of this user's was moved aside
        // first (setAside() says so).
        unavailable,
    };

    explicit LibraryLock(const QString &libraryFile);
    ~LibraryLock();
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;

    // Creates the library's folder when missing; never waits.
    Outcome take();
    QString lockFile() const { return m_lockFile; }
    QString error() const { return m_error; }
    // What take() found at the lock's name and moved aside, when it did:
    // something other than a regular file of this user's.
    QString setAside() const { return m_setAside; }

    // The holder's address (a local socket's path), written into the lock
    // file; only while the lock is taken.
    void setHolderAddress(const QString &address);
    // What the holder wrote, for a process that found the lock held.
    QString holderAddress() const;

private:
    QString m_lockFile;
    QString m_error;
    QString m_setAside;
    int m_fd = -1;
};

} // namespace store
