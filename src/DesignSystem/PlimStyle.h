#pragma once

#include "DesignSystem/Palette.h"

#include <QPalette>
#include <QProxyStyle>

class QApplication;

// Qt's stock controls (push and tool buttons, line edits, combo boxes, scroll
// bars, menus, tool tips, check boxes and radio buttons) drawn with the
// design's colours, radii and glass, in the light or dark scheme and the
// accessibility answers of the widget they sit in. Everything it does not
// draw itself falls through to Fusion.
//
//     design::installPlimStyle(application); // once, after the QApplication exists
namespace design {

class PlimStyle : public QProxyStyle {
    Q_OBJECT
public:
    PlimStyle();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The palette Qt's widgets take in `scheme`: the design's window, control,
// text and accent colours, with readable disabled and placeholder text.
QPalette plimPalette(ColorScheme scheme);

// Makes PlimStyle the application's style and keeps the application palette
// on the current scheme as the appearance changes.
void installPlimStyle(QApplication &application);

} // namespace design
