#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testsupport {

// A small tmpfs mounted on a folder while it lives: another file system for
// tests of moves across disks and of disks that go away. Mounting needs root;
// where it is refused, error() says why, for the test to skip with.
class TmpfsMount {
public:
    // `size` as mount(8) takes it: "16m", "256k".
    explicit TmpfsMount(const QString &folder, const char *size = "16m") : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = QByteArray("size=") + size + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_error =
                QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TmpfsMount() { unmount(); }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString folder() const { return m_folder; }

    // Lazily, so a file still open on it does not keep the test's mount around.
    bool unmount()
    {
        if (m_mounted && ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH) == 0)
            m_mounted = false;
        return !m_mounted;
    }

private:
    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

} // namespace testsupport
