#include "Platform/Log.h"

namespace platform::log {

Q_LOGGING_CATEGORY(lcPipeline, "app.plimrook.Plimrook.pipeline")
Q_LOGGING_CATEGORY(lcApp, "app.plimrook.Plimrook.app")
Q_LOGGING_CATEGORY(lcUi, "app.plimrook.Plimrook.ui")
Q_LOGGING_CATEGORY(lcUpdates, "app.plimrook.Plimrook.updates")
Q_LOGGING_CATEGORY(lcTitle, "app.plimrook.Plimrook.title", QtInfoMsg)

const QLoggingCategory &pipeline() { return lcPipeline(); }
const QLoggingCategory &app() { return lcApp(); }
const QLoggingCategory &ui() { return lcUi(); }
const QLoggingCategory &updates() { return lcUpdates(); }
const QLoggingCategory &title() { return lcTitle(); }

void install()
{
    // Qt sends messages to the journal when it was built with journald support
    // and stderr is not a terminal; otherwise to stderr in this format.
    qSetMessagePattern(QStringLiteral(
        "%{time yyyy-MM-dd HH:mm:ss.zzz} %{category} "
        "%{if-debug}debug%{endif}%{if-info}info%{endif}%{if-warning}warning%{endif}"
        "%{if-critical}error%{endif}%{if-fatal}fatal%{endif}: %{message}"));
    // The line for each file passed over is for developers: QT_LOGGING_RULES
    // (app.plimrook.Plimrook.*.debug=true) brings it back.
    QLoggingCategory::setFilterRules(QStringLiteral("app.plimrook.Plimrook.*.debug=false"));
}

} // namespace platform::log
