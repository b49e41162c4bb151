#pragma once

#include "Namer/ModelStatus.h"

#include <QString>

#include <mutex>

namespace appcore {

// Why the local model is not in use, as the banner tells it.
enum class ModelBanner { none, intelligenceOff, downloading, notEligible };

QString toString(ModelBanner banner); // the case name

// The banner for a model status: plain, case-sensitive substring tests of the
// unavailable reason, in this order.
ModelBanner bannerFor(const namer::ModelStatus &status);

// The last model status the main thread probed, for the pipeline's thread,
// which must not wait on a probe for every file it names.
class ModelStatusSnapshot {
public:
    namer::ModelStatus get() const;
    void set(const namer::ModelStatus &status);

private:
    mutable std::mutex m_mutex;
    namer::ModelStatus m_status; // unavailable until the first probe
};

} // namespace appcore
