/*
 * Supplies colours, fonts and symbols to widgets that paint themselves. Callers get the dark flag
 * from isDark() and pass it to the colour functions, so they must ask again after an appearance
 * change. Symbol names are mapped to theme icon names by symbolIcon(), and symbolPixmap() tints
 * the result; the name table and the theme setup are made once, on the first symbol request.
 */
#include "Screens/ScreenLook.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QStandardPaths>
#include <QWidget>

namespace screens::look {

// Lightness runs from 0 to 255: a window of 1A1C33 has about 38 and is dark, one of FAFAFE has 252
// and is light. A null widget counts as light.
bool isDark(const QWidget *widget)
{
    return widget && widget->palette().color(QPalette::Window).lightness() < 128;
}

QColor ink(bool dark)
{
    return dark ? QColor(0xE9, 0xE8, 0xF6) : QColor(0x24, 0x26, 0x5A);
}

// Derived from ink by opacity, so the result blends with whatever lies beneath it.
QColor secondary(bool dark)
{
    QColor color = ink(dark);
    color.setAlphaF(dark ? 0.62 : 0.6);
    return color;
}

QColor accent(bool dark)
{
    return dark ? QColor(0x9C, 0x90, 0xFF) : QColor(0x5B, 0x4B, 0xEB);
}

QColor hairline(bool dark)
{
    return dark ? QColor(255, 255, 255, 23) : QColor(0x24, 0x26, 0x5A, 26);
}

QColor controlFill(bool dark)
{
    return dark ? QColor(0x2A, 0x2D, 0x4A) : QColor(0xEE, 0xED, 0xF8);
}

QColor paneFill(bool dark)
{
    return dark ? QColor(0x1A, 0x1C, 0x33) : QColor(0xFA, 0xFA, 0xFE);
}

QColor rowHighlight(bool dark)
{
    QColor color = ink(dark);
    color.setAlphaF(0.07);
    return color;
}

QColor capsuleFill()
{
    return QColor(0x0D, 0x0D, 0x12);
}

namespace {
// Sizes are in pixels, not points, so they do not follow the font DPI. The default base is built
// on each call and so picks up the current application font.
QFont sized(int pixels, QFont::Weight weight = QFont::Normal, QFont base = QFont())
{
    base.setPixelSize(pixels);
    base.setWeight(weight);
    return base;
}
} // namespace

QFont headline()
{
    return sized(13, QFont::DemiBold);
}
QFont body()
{
    return sized(13);
}
QFont callout()
{
    return sized(12);
}
QFont caption()
{
    return sized(11);
}
// Only the size and weight of the system's fixed font are overridden; its family is kept.
QFont captionMonospaced()
{
    return sized(10, QFont::Normal, QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

QIcon symbolIcon(const QString &symbol)
{
    // The desktop's icon names for the symbols the screens ask for.
    static const QHash<QString, QString> names{
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo-symbolic")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit-symbolic")},
        {QStringLiteral("folder"), QStringLiteral("folder-open-symbolic")},
        {QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("folder-pictures-symbolic")},
        {QStringLiteral("xmark"), QStringLiteral("window-close-symbolic")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("system-search-symbolic")},
        {QStringLiteral("sparkles"), QStringLiteral("starred-symbolic")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("software-update-available-symbolic")},
        {QStringLiteral("text.viewfinder"), QStringLiteral("edit-find-symbolic")},
        {QStringLiteral("moon.zzz"), QStringLiteral("weather-clear-night-symbolic")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("dialog-error-symbolic")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new-symbolic")},
        {QStringLiteral("cloud"), QStringLiteral("weather-overcast-symbolic")},
    };
    // A static initialiser, so the theme setup runs once and before the first fromTheme() below.
    static const bool themeReady = [] {
        // Without a desktop platform theme Qt knows neither the icon theme
        // nor where themes live; use the desktop's standard folders.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &dir :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(dir))
                paths.append(dir);
        // Found folders were appended after Qt's own, so paths already set keep precedence.
        QIcon::setThemeSearchPaths(paths);
        // hicolor is only the common fallback theme, so it counts as no choice; any other theme
        // name is left alone.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themeReady);
    // An unlisted symbol is looked up under its own name, so callers may also pass a theme icon
    // name directly.
    const QString name = names.value(symbol, symbol);
    return QIcon::fromTheme(name);
}

QPixmap symbolPixmap(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    const QIcon icon = symbolIcon(symbol);
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    // Nothing can be painted on a null pixmap, so callers must expect one when no icon was found.
    if (pixmap.isNull())
        return pixmap;
    // Symbolic icons are drawn in one colour: keep their shape, take ours.
    QPainter painter(&pixmap);
    // SourceIn multiplies the new colour's alpha by the icon's: a colour at 0.6 turns opaque
    // pixels 60 % opaque and leaves transparent ones empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The rectangle is in device pixels but the painter scales by the pixel ratio, so at ratio 2
    // it overshoots and is clipped, still covering everything.
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace screens::look
