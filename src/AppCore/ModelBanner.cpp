/*
 * Turns a model status into a banner choice, and keeps the latest status behind a mutex so that
 * one thread can store it while another takes a copy.
 */
#include "AppCore/ModelBanner.h"

namespace appcore {

QString toString(ModelBanner banner)
{
    switch (banner) {
    case ModelBanner::none:
        return QStringLiteral("none");
    case ModelBanner::intelligenceOff:
        return QStringLiteral("intelligenceOff");
    case ModelBanner::downloading:
        return QStringLiteral("downloading");
    case ModelBanner::notEligible:
        return QStringLiteral("notEligible");
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new enumerator is not handled.
    return QStringLiteral("none");
}

ModelBanner bannerFor(const namer::ModelStatus &status)
{
    if (status.available)
        return ModelBanner::none;
    const QString reason = status.unavailableReason.value_or(QString());
    if (reason.contains(u"appleIntelligenceNotEnabled"))
        return ModelBanner::intelligenceOff;
    if (reason.contains(u"deviceNotEligible"))
        return ModelBanner::notEligible;
    // A missing reason, or one that neither test matches, also ends here.
    return ModelBanner::downloading;
}

namer::ModelStatus ModelStatusSnapshot::get() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void ModelStatusSnapshot::set(const namer::ModelStatus &status)
{
    std::lock_guard lock(m_mutex);
    m_status = status;
}

} // namespace appcore
