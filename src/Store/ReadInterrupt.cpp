/*
 * One mutex guards the attached connections and a flag that nothing here clears, so an interrupt
 * stops reads that are running and, through attach(), refuses later ones.
 */
#include "Store/ReadInterrupt.h"

#include "Store/StoreError.h"

#include <sqlite3.h>

#include <algorithm>

namespace store {

void ReadInterrupt::interrupt()
{
    std::lock_guard lock(m_mutex);
    m_interrupted = true;
    // Under the lock, so no connection can go back to its pool meanwhile.
    for (sqlite3 *connection : m_connections)
        sqlite3_interrupt(connection);
}

bool ReadInterrupt::isInterrupted() const
{
    std::lock_guard lock(m_mutex);
    return m_interrupted;
}

void ReadInterrupt::attach(sqlite3 *connection)
{
    std::lock_guard lock(m_mutex);
    // Tested under the same lock as the push below, so an interrupt() comes either before this
    // test or after the connection is listed.
    if (m_interrupted)
        throw StoreError::database(SQLITE_INTERRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)));
    m_connections.push_back(connection);
}

void ReadInterrupt::detach(sqlite3 *connection)
{
    std::lock_guard lock(m_mutex);
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                        m_connections.end());
}

} // namespace store
