/*
 * Stores the capsule's phase and emits only after the store, so a slot reading phase() gets the
 * new value.
 */
#include "Screens/Popover/CapsuleState.h"

namespace screens {

CapsuleState::CapsuleState(const Phase &initial, QObject *parent) : QObject(parent)
{
    setPhase(initial);
}

void CapsuleState::setPhase(const Phase &phase)
{
    const bool differs = !(phase == m_phase);
    m_phase = phase;
    if (differs)
        Q_EMIT phaseChanged();
}

} // namespace screens
