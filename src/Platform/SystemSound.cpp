#include "Platform/SystemSound.h"

#include <canberra.h>

namespace platform {

namespace {

// One context for the process, made on first use; none when the sound
// system cannot be reached, after which every play is silent.
ca_context *context()
{
    static ca_context *const shared = [] {
        ca_context *made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        // The desktop's sound server (PulseAudio, or PipeWire in its place);
        // without one, playing is silent instead of the raw device's complaints.
        if (ca_context_set_driver(made, "pulse") != CA_SUCCESS) {
            ca_context_destroy(made);
            return static_cast<ca_context *>(nullptr);
        }
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Plimvale", CA_PROP_APPLICATION_ID,
                                "app.plimrook.Plimrook", nullptr);
        return made;
    }();
    return shared;
}

} // namespace

QString SystemSound::eventId(const QString &name)
{
    if (name == u"Glass")
        return QStringLiteral("complete");
    return name;
}

bool SystemSound::play(const QString &name)
{
    ca_context *sound = context();
    if (!sound)
        return false;
    const QByteArray id = eventId(name).toUtf8();
    return ca_context_play(sound, 0, CA_PROP_EVENT_ID, id.constData(), nullptr) == CA_SUCCESS;
}

} // namespace platform
