#pragma once

#include <QString>

namespace platform {

// Plays the desktop's sounds by name through the freedesktop sound theme.
// Main thread only. Playing never blocks and never fails visibly: without a
// sound theme, a sound of that name or an audio device nothing is heard.
class SystemSound {
public:
    // The theme's event id for one of the names the screens ask for ("Glass"
    // is the theme's "complete"); other names pass through unchanged.
    static QString eventId(const QString &name);

    // Starts the sound and returns at once; true when the sound server took it.
    static bool play(const QString &name);
};

} // namespace platform
