#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace pipeline {

// Where the app's own panels (the naming capsule, the tray popover) stood on
// screen and when, so that a capture taken while one showed is read without
// it: its words ("Undo", the last capture's names) are not the capture's text
// and never its name. No window can be kept out of another program's capture
// on Linux; this only knows where ours were.
//
// Only a capture of a whole screen (or of the whole desktop) can be placed:
// its size is that screen's in screen pixels. A region or window capture is
// left as it is. Thread-safe: the shell reports from the main thread, the
// pipeline asks from its own.
class OwnPanels {
public:
    // How long before a capture's file was made its picture may have been
    // taken: the tool's encoding and writing, on a loaded machine.
    static constexpr std::chrono::milliseconds captureLead{2000};
    // How long a panel's showing is remembered after it went.
    static constexpr std::chrono::minutes memory{10};

    // `panel` identifies the panel; `area` is where it shows and `screens`
    // where each screen lies, all in screen pixels (device pixels, not Qt's
    // scaled ones), as they are at `at`.
    void shown(const void *panel, const QRect &area, const QList<QRect> &screens, const QDateTime &at);
    void hidden(const void *panel, const QDateTime &at);

    // The areas of a capture of `imageSize` pixels, made at `madeAt` (its
    // file's creation), that showed one of our panels, in the image's pixels:
    // none unless the capture is of a whole screen or of the whole desktop.
    QList<QRect> areasIn(const QSize &imageSize, const QDateTime &madeAt) const;
    // Whether any panel showed in the moments before `madeAt`: when not, a
    // capture need not even be measured.
    bool anyShownBefore(const QDateTime &madeAt) const;

    // The capture in the file at `path`, made at `madeAt`, decoded with the
    // panels that showed in it covered; none when it is read as it is.
    std::optional<QImage> coveredCapture(const QString &path, const QDateTime &madeAt) const;

    // `image` with each area painted over in the colour around it, so no
    // line is read there and nothing else moves.
    static QImage withAreasCovered(QImage image, const QList<QRect> &areas);

private:
    struct Showing {
        const void *panel;
        QRect area;
        QList<QRect> screens;
        QDateTime from;
        std::optional<QDateTime> until;
    };
    bool overlaps(const Showing &showing, const QDateTime &madeAt) const;
    void forgetOld(const QDateTime &now);

    mutable std::mutex m_mutex;
    std::vector<Showing> m_showings;
};

} // namespace pipeline
