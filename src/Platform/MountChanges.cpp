#include "Platform/MountChanges.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

MountChanges::MountChanges(QObject *parent) : QObject(parent)
{
    m_fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // A change shows as an exceptional condition (POLLPRI), which poll()
    // itself acknowledges.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountChanges::changed);
}

MountChanges::~MountChanges()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
