#include "Plimvale/Warmups.h"

namespace shell {

Warmups::Warmups(std::function<void()> warmUp, std::chrono::milliseconds every, QObject *parent)
    : QObject(parent), m_warmUp(std::move(warmUp))
{
    // The first periodic warm-up comes one period after launch; the one at
    // start is the application state's.
    m_periodic.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_periodic, &QTimer::timeout, this, &Warmups::wake);
    m_periodic.start(every);
}

void Warmups::wake()
{
    if (m_warmUp)
        m_warmUp();
}

} // namespace shell
