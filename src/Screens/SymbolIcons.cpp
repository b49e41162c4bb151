/*
 * Turns the screens' symbol names into icons of the desktop theme. symbolIcon() sets up the theme
 * on its first call, translates the name and looks it up; symbolPixmap() renders that icon and
 * recolours it.
 */
#include "Screens/SymbolIcons.h"

#include <QHash>
#include <QPainter>
#include <QStandardPaths>

namespace screens {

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
    // The static's initialiser runs once, on the first call, so the search paths and the theme
    // name are in place before the first fromTheme() below.
    static const bool themeReady = [] {
        // Without a desktop platform theme Qt knows neither the icon theme
        // nor where themes live; use the desktop's standard folders.
        QStringList paths = QIcon::themeSearchPaths();
        // Folders found here go after the paths Qt already has, which keep their precedence, and
        // one already listed is not added twice.
        for (const QString &dir :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(dir))
                paths.append(dir);
        QIcon::setThemeSearchPaths(paths);
        // A theme the platform has chosen is kept. Only an empty name or hicolor, the fallback
        // that other themes inherit from, is replaced.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themeReady);
    // A symbol missing from the table is tried as a theme name itself, so a caller can also pass a
    // name such as edit-copy-symbolic directly.
    const QString name = names.value(symbol, symbol);
    return QIcon::fromTheme(name);
}

QPixmap symbolPixmap(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    const QIcon icon = symbolIcon(symbol);
    // The size is in logical pixels: 16 at a ratio of 2 asks for 32 by 32 device pixels.
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    // The theme has no such icon; callers get the null pixmap and must expect it.
    if (pixmap.isNull())
        return pixmap;
    // Symbolic icons are drawn in one colour: keep their shape, take ours.
    QPainter painter(&pixmap);
    // SourceIn weights the fill by the alpha already in the pixmap, so transparent parts stay
    // clear and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace screens
