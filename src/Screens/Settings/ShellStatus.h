#pragma once

#include <QObject>

namespace screens {

// Facts only the shell knows that the settings pages show: whether the search
// shortcut could be registered and whether an update address is set. The
// shell owns one and keeps it current; main thread only.
class ShellStatus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool hotkeyRegistered() const { return m_hotkeyRegistered; }
    void setHotkeyRegistered(bool registered)
    {
        if (m_hotkeyRegistered == registered)
            return;
        m_hotkeyRegistered = registered;
        Q_EMIT changed();
    }
    bool updateFeedSet() const { return m_updateFeedSet; }
    void setUpdateFeedSet(bool set)
    {
        if (m_updateFeedSet == set)
            return;
        m_updateFeedSet = set;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    bool m_hotkeyRegistered = true;
    bool m_updateFeedSet = true;
};

} // namespace screens
