#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace screens {

// The colours and fonts the library window paints with, resolved for the
// widget's light or dark palette.
struct LibraryPalette {
    bool dark = false;
    QColor accent;
    QColor ink;
    QColor secondary;
    QColor tertiary;
    QColor raised;
    QColor surface;
    QColor hairline;
    QColor control;
    QColor placeholder;
    QColor orange;
    QColor shadow;
    QColor windowBackground;

    static LibraryPalette resolve(const QPalette &palette);
    static QFont headline(const QFont &base);
    static QFont caption(const QFont &base);
    static QFont title(const QFont &base, qreal points);
};

} // namespace screens
