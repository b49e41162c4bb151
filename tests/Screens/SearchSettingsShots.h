/*
 * Renders a live widget into images with a light and then a dark palette and saves both as test
 * artifacts. shootLightAndDark drives the rest: it sets a palette, lets the caller prepare the
 * widget, drains the event queue and only then draws, so the widget must already be shown and laid
 * out. The widget keeps the dark palette afterwards, as that is the last one set.
 */
#pragma once

// Pictures of the search panel and the settings pages in a light and a dark
// palette, written to test-artifacts/ for people to look at.

#include "Support/Artifacts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace searchsettingstest {

// Starts from the style's own palette, so a role that is not set below keeps the style's colour
// even in the dark look.
inline QPalette lookPalette(bool dark)
{
    QPalette palette = QApplication::style()->standardPalette();
    if (!dark)
        return palette;
    const QColor window(0x14, 0x15, 0x26), base(0x1E, 0x20, 0x36), text(0xE9, 0xE8, 0xF6);
    // Both groups get the same colours, so a picture does not depend on whether the window is
    // active.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Button, QColor(0x2C, 0x2F, 0x4C));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x9A, 0x99, 0xB0));
        palette.setColor(group, QPalette::Highlight, QColor(0x9C, 0x90, 0xFF));
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x88));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x88));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x70, 0x88));
    return palette;
}

// Renders `widget` (shown, laid out) over its palette's window colour.
inline QImage shoot(QWidget &widget)
{
    // Twice the pixels at a ratio of 2 keeps drawing in logical units: a widget of 820 by 720
    // gives an image of 1640 by 1440.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(widget.palette().color(QPalette::Window));
    QPainter painter(&image);
    // DrawChildren without DrawWindowBackground leaves the background to the fill above.
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Writes <name>-light.png and <name>-dark.png; false when either failed.
template <class Prepare> bool shootLightAndDark(QWidget &widget, const QString &name, Prepare prepare)
{
    bool written = true;
    for (const bool dark : {false, true}) {
        widget.setPalette(lookPalette(dark));
        prepare();
        QApplication::processEvents();
        // The write stands left of &&, so a failed light picture does not keep the dark one from
        // being written.
        written = testsupport::writeArtifact(shoot(widget), name + (dark ? QStringLiteral("-dark.png")
                                                                         : QStringLiteral("-light.png"))) &&
                  written;
    }
    return written;
}

} // namespace searchsettingstest
