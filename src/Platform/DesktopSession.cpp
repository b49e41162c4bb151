#include "Platform/DesktopSession.h"

#include <QDir>
#include <QFileInfo>

#include <xcb/xcb.h>

namespace platform {

namespace {

// The platforms Qt would try, in its order: a `-platform` argument, else
// QT_QPA_PLATFORM ("wayland;xcb", each name with its options after a colon);
// empty when neither names one.
QStringList requestedPlatforms(const QStringList &arguments)
{
    QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    const qsizetype flag = arguments.indexOf(QStringLiteral("-platform"));
    if (flag > 0 && flag + 1 < arguments.size())
        requested = arguments.at(flag + 1);
    QStringList names;
    for (const QString &entry : requested.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

std::optional<QString> xProblem()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("the X display %1 cannot be reached").arg(display);
    return std::nullopt;
}

std::optional<QString> waylandProblem()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("WAYLAND_DISPLAY is not set");
    const QString socket =
        QDir::isAbsolutePath(name) ? name : QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(name);
    if (!QFileInfo::exists(socket))
        return QStringLiteral("the Wayland display %1 cannot be reached").arg(name);
    return std::nullopt;
}

std::optional<QString> problemOf(const QString &platform)
{
    if (platform == QLatin1String("xcb"))
        return xProblem();
    if (platform.startsWith(QLatin1String("wayland")))
        return waylandProblem();
    return std::nullopt;
}

} // namespace

std::optional<QString> desktopSessionProblem(const QStringList &arguments)
{
    QStringList platforms = requestedPlatforms(arguments);
    // Which one Qt picks by itself depends on how it was built and on the
    // session type: either display will do.
    if (platforms.isEmpty())
        platforms = {QStringLiteral("xcb"), QStringLiteral("wayland")};
    QStringList problems;
    for (const QString &platform : platforms) {
        const std::optional<QString> problem = problemOf(platform);
        if (!problem)
            return std::nullopt;
        if (!problems.contains(*problem))
            problems.append(*problem);
    }
    return problems.join(QStringLiteral(", and "));
}

} // namespace platform
