#pragma once

#include "Store/Records.h"

#include <QObject>

#include <optional>

namespace shell {

// What the naming capsule shows: nothing, a screenshot being named, or the
// name a screenshot got. Shared by the capsule controller and the capsule's
// view; `changed` fires only on a real change.
class CapsulePhase : public QObject {
    Q_OBJECT
public:
    enum class Kind { hidden, naming, renamed };

    using QObject::QObject;

    Kind kind() const { return m_kind; }
    // The renamed screenshot; none unless the kind is renamed.
    const std::optional<store::Screenshot> &screenshot() const { return m_screenshot; }

    void setHidden() { set(Kind::hidden, std::nullopt); }
    void setNaming() { set(Kind::naming, std::nullopt); }
    void setRenamed(const store::Screenshot &screenshot) { set(Kind::renamed, screenshot); }

Q_SIGNALS:
    void changed();

private:
    void set(Kind kind, const std::optional<store::Screenshot> &screenshot)
    {
        if (kind == m_kind && screenshot == m_screenshot)
            return;
        m_kind = kind;
        m_screenshot = screenshot;
        Q_EMIT changed();
    }

    Kind m_kind = Kind::hidden;
    std::optional<store::Screenshot> m_screenshot;
};

} // namespace shell
