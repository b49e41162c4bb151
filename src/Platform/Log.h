#pragma once

#include <QLoggingCategory>
#include <QString>

// One logger for the whole program: categories under "app.plimrook.Plimrook".
// Values that must not reach the log in the clear go through privateValue().
namespace platform::log {

const QLoggingCategory &pipeline();
const QLoggingCategory &app();
const QLoggingCategory &ui();
const QLoggingCategory &updates();
// How a capture's title was chosen among its lines: debug level, off unless
// QT_LOGGING_RULES turns it on (app.plimrook.Plimrook.title.debug=true).
const QLoggingCategory &title();

// What the log shows in place of a private value.
inline QString privateValue(const QString &) { return QStringLiteral("<private>"); }

// Installs the message format; call once from main().
void install();

} // namespace platform::log
