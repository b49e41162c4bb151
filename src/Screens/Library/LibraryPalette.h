#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace design {
struct ResolvedAppearance;
}

namespace screens {

// The design system's colours the library window paints with, resolved for
// the appearance of one widget, under the names of their roles here. Resolve
// at paint time; never keep one across paints.
struct LibraryPalette {
    bool dark = false;
    QColor accent;
    QColor ink;
    QColor secondary;
    QColor tertiary;
    QColor raised;
    QColor surface;
    QColor hairline;
    QColor placeholder;
    QColor orange;
    QColor red;
    QColor shadow;
    QColor windowBackground;

    static LibraryPalette resolve(const QWidget *widget);
    static LibraryPalette resolve(const design::ResolvedAppearance &look);
    static QFont headline();
    static QFont caption();
    static QFont callout();
    static QFont title(bool large = false);
};

} // namespace screens
