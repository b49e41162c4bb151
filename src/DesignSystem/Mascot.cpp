/*
 * Maps a mascot pose to its raw value, its picture's asset name and its spoken description, and a
 * raw value back to its pose. toString holds the raw values; parsing and asset names both go
 * through it, so a string changed there also changes what is accepted and which picture is asked
 * for. A new pose needs an entry in both switches and in the list of poses.
 */
#include "DesignSystem/Mascot.h"

namespace design {

QString toString(MascotPose pose)
{
    switch (pose) {
    case MascotPose::idle:
        return QStringLiteral("idle");
    case MascotPose::naming:
        return QStringLiteral("naming");
    case MascotPose::happy:
        return QStringLiteral("happy");
    case MascotPose::sleeping:
        return QStringLiteral("sleeping");
    case MascotPose::searching:
        return QStringLiteral("searching");
    case MascotPose::pliming:
        return QStringLiteral("pliming");
    case MascotPose::oops:
        return QStringLiteral("oops");
    // The last pose leaves the switch, so the function also returns a string for a value outside
    // the enumeration. With no default label, a compiler can still warn about a pose without a
    // case.
    case MascotPose::thanks:
        break;
    }
    return QStringLiteral("thanks");
}

const QList<MascotPose> &allMascotPoses()
{
    // Built at the first call and kept until the program ends, so the returned reference may be
    // held.
    static const QList<MascotPose> poses{MascotPose::idle,     MascotPose::naming,    MascotPose::happy,
                                         MascotPose::sleeping, MascotPose::searching, MascotPose::pliming,
                                         MascotPose::oops,     MascotPose::thanks};
    return poses;
}

std::optional<MascotPose> mascotPoseFromString(const QString &raw)
{
    // A pose left out of the list could not be parsed, even if toString knew it.
    for (const MascotPose pose : allMascotPoses()) {
        if (toString(pose) == raw)
            return pose;
    }
    return std::nullopt;
}

QString mascotAssetName(MascotPose pose)
{
    QString raw = toString(pose);
    // Indexing needs a non-empty string, which toString returns on each path.
    raw[0] = raw[0].toUpper();
    return QStringLiteral("Mascot") + raw;
}

QString mascotDescription(MascotPose pose)
{
    switch (pose) {
    case MascotPose::idle:
        return QStringLiteral("Plim, the Plimvale cloud, waving");
    case MascotPose::naming:
        return QStringLiteral("Plim writing a name");
    case MascotPose::happy:
        return QStringLiteral("Plim celebrating");
    case MascotPose::sleeping:
        return QStringLiteral("Plim napping");
    case MascotPose::searching:
        return QStringLiteral("Plim looking through a magnifying glass");
    case MascotPose::pliming:
        return QStringLiteral("Plim sweeping up");
    case MascotPose::oops:
        return QStringLiteral("Plim looking worried");
    case MascotPose::thanks:
        break;
    }
    return QStringLiteral("Plim hugging a heart");
}

} // namespace design
