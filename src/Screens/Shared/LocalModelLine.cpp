/*
 * Turns the last probe's answer into one sentence. The cases run from no answer yet, through
 * available, to the reason text; an absent or unrecognised reason ends as not ready.
 */
#include "Screens/Shared/LocalModelLine.h"

#include "Screens/Shared/SharedTexts.h"

namespace screens {

QString localModelLine(const platform::ModelConfig &config, const std::optional<namer::ModelStatus> &status)
{
    const QString server = config.host.authority();
    // Fills %1 and %2 in one pass; a text with %3 keeps it for the later arg(start).
    const auto line = [&](QStringView text) { return text.toString().arg(config.model, server); };
    if (!status)
        return line(texts::localModelChecking);
    if (status->available)
        return line(texts::localModelAnswers);
    const QString reason = status->unavailableReason.value_or(QString());
    if (reason.contains(u"deviceNotEligible"))
        return line(texts::localModelRefused);
    const QString start = texts::localModelStartCommand.toString().arg(config.model);
    // Nothing answers at the address: the server is not running.
    if (reason.contains(u"appleIntelligenceNotEnabled"))
        return line(texts::localModelSilent).arg(start);
    return line(texts::localModelNotReady).arg(start);
}

} // namespace screens
