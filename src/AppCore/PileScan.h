#pragma once

#include <QList>
#include <QUrl>

namespace appcore {

// The screenshots in one watched folder that the program has never renamed.
struct PileScan {
    // The folder as it was opened.
    QUrl folder;
    // Files that pass the screenshot test and carry no original name, newest first.
    QList<QUrl> files;

    friend bool operator==(const PileScan &, const PileScan &) = default;
};

} // namespace appcore
