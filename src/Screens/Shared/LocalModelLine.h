#pragma once

#include "Namer/ModelStatus.h"
#include "Platform/ModelClient.h"

#include <QString>

#include <optional>

namespace screens {

// The local model in one line: the model and server in use, whether it
// answers, and when it does not, the one command that starts one. `status`
// is the last probe's answer, none while the first is out.
QString localModelLine(const platform::ModelConfig &config, const std::optional<namer::ModelStatus> &status);

} // namespace screens
