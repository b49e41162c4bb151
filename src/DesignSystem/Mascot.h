#pragma once

#include <QList>
#include <QString>

#include <optional>

// Plim, the small cloud: its poses, their pictures and spoken descriptions.
namespace design {

enum class MascotPose { idle, naming, happy, sleeping, searching, pliming, oops, thanks };

QString toString(MascotPose pose); // the raw value, e.g. "searching"
// Exact, case-sensitive match of a raw value.
std::optional<MascotPose> mascotPoseFromString(const QString &raw);
const QList<MascotPose> &allMascotPoses();
// "Mascot" + the raw value with a capital first letter: "MascotSearching".
QString mascotAssetName(MascotPose pose);
// What assistive technologies say for the pose, e.g. "Plim napping".
QString mascotDescription(MascotPose pose);

} // namespace design
