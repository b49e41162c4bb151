#pragma once

#include "Namer/NamingTypes.h"
#include "Platform/ModelClient.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace namer {

// What the local model can do right now; made fresh by every current().
struct ModelStatus {
    bool available = false;
    std::optional<QString> unavailableReason;
    std::optional<QString> variant;
    int contextSize = 4096;
    bool supportsVision = false;
    bool supportsCurrentLocale = false;

    // Asks the model server (a short probe; blocks up to the probe timeout).
    // Describes an unusable model in its fields, never throws.
    static ModelStatus current(const platform::ModelConfig &config = platform::ModelConfig::fromEnvironment());

    QJsonObject toJson() const;
    static ModelStatus fromJson(const QJsonObject &object);

    friend bool operator==(const ModelStatus &, const ModelStatus &) = default;
};

using NamerPointer = std::shared_ptr<const ScreenshotNamer>;

struct NamingRouter {
    // The namer for the model's current status.
    static NamerPointer namer(int maxPixelSize,
                              const platform::ModelConfig &config = platform::ModelConfig::fromEnvironment());
    // The rule itself: no model → heuristic; a model that sees → image and
    // text; otherwise text only.
    static NamerPointer namer(const ModelStatus &status, int maxPixelSize,
                              const platform::ModelConfig &config = platform::ModelConfig::fromEnvironment());
};

// Has the server load the model ahead of the first screenshot, when it is
// available. Blocks while it loads; never throws.
void prewarmModel(const platform::ModelConfig &config = platform::ModelConfig::fromEnvironment());

} // namespace namer
