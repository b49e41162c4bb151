/*
 * Turns the symbol names used by the screens into icons and pixmaps. symbolPixmap() tries the
 * design's own drawing first, then the desktop theme through symbolIcon() and desktopIconName(),
 * and at last draws a dot, so its callers get a picture for any name. The result is painted in the
 * given colour on every one of these paths.
 */
#include "Screens/Library/LibrarySymbols.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryMetrics.h"

#include <QHash>
#include <QPainter>

namespace screens {

QString desktopIconName(const QString &symbol)
{
    // Built once, on the first call. Several symbols may share an icon: "folder" and
    // "folder.badge.plus" both give the plain folder.
    static const QHash<QString, QString> names = {
        {QStringLiteral("photo"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("clock"), QStringLiteral("document-open-recent-symbolic")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-conceal-symbolic")},
        {QStringLiteral("sparkles"), QStringLiteral("edit-clear-all-symbolic")},
        {QStringLiteral("square.stack.3d.down.right"), QStringLiteral("edit-copy-symbolic")},
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"),
         QStringLiteral("x-office-document-symbolic")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("chat-message-new-symbolic")},
        {QStringLiteral("chart.bar"), QStringLiteral("x-office-spreadsheet-symbolic")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("paintpalette"), QStringLiteral("applications-graphics-symbolic")},
        {QStringLiteral("doc.richtext"), QStringLiteral("x-office-document-symbolic")},
        {QStringLiteral("square.dashed"), QStringLiteral("insert-object-symbolic")},
        {QStringLiteral("folder"), QStringLiteral("folder-symbolic")},
        {QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic")},
        {QStringLiteral("cloud"), QStringLiteral("weather-clear-night-symbolic")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("system-search-symbolic")},
        {QStringLiteral("square.grid.3x3"), QStringLiteral("view-app-grid-symbolic")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-grid-symbolic")},
        {QStringLiteral("sidebar.right"), QStringLiteral("sidebar-show-right-symbolic")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo-symbolic")},
        {QStringLiteral("trash"), QStringLiteral("user-trash-symbolic")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-symbolic")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("go-down-symbolic")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic")},
    };
    return names.value(symbol, QStringLiteral("image-x-generic-symbolic"));
}

// The result can be null when no theme in use has the icon; symbolPixmap() checks for that. The
// fallback name set here holds for the whole application, and is left alone if a theme or a
// fallback is already named.
QIcon symbolIcon(const QString &symbol)
{
    // Without a desktop theme (tests, minimal sessions) the stock theme serves.
    if (QIcon::themeName().isEmpty() && QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return QIcon::fromTheme(desktopIconName(symbol));
}

QPixmap symbolPixmap(const QString &symbol, int size, const QColor &color)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined. It has to start fully transparent, also because the
    // recolouring below goes by what has been covered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (design::hasSymbol(symbol)) {
        design::paintSymbol(painter, QRectF(pixmap.rect()), symbol, color);
        return pixmap;
    }
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull()) {
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        constexpr double dot = LibraryMetrics::missingSymbolDot;
        // The circle is centred by halving what the dot leaves free: at size 20 a dot of 0.4 would
        // be 8 across and start at 6.
        painter.drawEllipse(QRectF(size * (1 - dot) / 2, size * (1 - dot) / 2, size * dot, size * dot));
        return pixmap;
    }
    icon.paint(&painter, pixmap.rect());
    // Symbolic icons are one dark colour: recolour what they cover.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The fill spans the whole pixmap, but SourceIn scales it by the opacity already there: empty
    // pixels stay empty and soft edges stay soft. This must come after the icon is painted.
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace screens
