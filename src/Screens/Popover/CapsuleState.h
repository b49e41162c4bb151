#pragma once

#include "Store/Records.h"

#include <QObject>

#include <optional>

namespace screens {

// What the floating naming capsule shows. The shell creates one at launch,
// writes the phase as naming starts and ends and as renames arrive, and the
// capsule view redraws on `phaseChanged`. Main thread only.
class CapsuleState : public QObject {
    Q_OBJECT

public:
    class Phase {
    public:
        enum class Kind { renamed, hidden, naming };

        static Phase hidden() { return Phase(Kind::hidden, std::nullopt); }
        static Phase naming() { return Phase(Kind::naming, std::nullopt); }
        // The capsule shows one automatic rename: the record after it.
        static Phase renamed(const store::Screenshot &shot) { return Phase(Kind::renamed, shot); }

        Kind kind() const { return m_kind; }
        // The renamed record; none for the other phases.
        const std::optional<store::Screenshot> &screenshot() const { return m_shot; }

        // Same case, and for `renamed` records equal field by field.
        friend bool operator==(const Phase &a, const Phase &b)
        {
            return a.m_kind == b.m_kind && a.m_shot == b.m_shot;
        }

    private:
        Phase(Kind kind, std::optional<store::Screenshot> shot) : m_kind(kind), m_shot(std::move(shot)) {}

        Kind m_kind;
        std::optional<store::Screenshot> m_shot;
    };

    explicit CapsuleState(const Phase &initial = Phase::hidden(), QObject *parent = nullptr);

    const Phase &phase() const { return m_phase; }
    // Stores the phase; tells observers only when it differs from the shown
    // one, so an equal rename neither redraws nor restarts the animation.
    void setPhase(const Phase &phase);

Q_SIGNALS:
    void phaseChanged();

private:
    Phase m_phase = Phase::hidden();
};

} // namespace screens
