#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Tells when this process's table of mounts changed (a file system mounted,
// unmounted or moved): the kernel marks /proc/self/mountinfo for poll().
// Where that file cannot be opened it stays silent.
class MountChanges : public QObject {
    Q_OBJECT
public:
    explicit MountChanges(QObject *parent = nullptr);
    ~MountChanges() override;

Q_SIGNALS:
    void changed();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
