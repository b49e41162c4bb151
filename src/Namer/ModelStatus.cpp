#include "Namer/ModelStatus.h"

#include "Namer/HeuristicNamer.h"
#include "Namer/ModelNamers.h"

namespace namer {

namespace {

using platform::ModelError;

// The reasons the rest of the program compares against, for a local server:
// - deviceNotEligible: the configured address is not on this computer, so
//   no model can ever be used with it (banner: cannot run here);
// - appleIntelligenceNotEnabled: nothing answers at the address, the server is
//   not running (banner: turn on the local model);
// - modelNotReady: the server runs but does not list the model (not pulled
//   yet), or it answers badly or too slowly, as while it starts (banner: not
//   ready yet).
QString reasonFor(ModelError::Kind kind)
{
    switch (kind) {
    case ModelError::Kind::refusedHost:
        return QStringLiteral("deviceNotEligible");
    case ModelError::Kind::unreachable:
        return QStringLiteral("appleIntelligenceNotEnabled");
    case ModelError::Kind::timedOut:
    case ModelError::Kind::closed:
    case ModelError::Kind::serverError:
    case ModelError::Kind::badAnswer:
        break;
    }
    return QStringLiteral("modelNotReady");
}

ModelStatus unavailable(const QString &reason)
{
    ModelStatus status;
    status.unavailableReason = reason;
    return status;
}

} // namespace

ModelStatus ModelStatus::current(const platform::ModelConfig &config)
{
    try {
        const std::optional<platform::ModelDescription> model =
            platform::ModelClient(config).describe();
        if (!model)
            return unavailable(QStringLiteral("modelNotReady"));
        ModelStatus status;
        status.available = true;
        status.variant = model->name;
        status.contextSize = model->contextLength.value_or(4096);
        status.supportsVision = model->capabilities.contains(QStringLiteral("vision"));
        // The server reports no languages; the namers use the model whatever
        // the locale.
        status.supportsCurrentLocale = true;
        return status;
    } catch (const ModelError &error) {
        return unavailable(reasonFor(error.kind()));
    }
}

QJsonObject ModelStatus::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("available"), available);
    if (unavailableReason)
        object.insert(QStringLiteral("unavailableReason"), *unavailableReason);
    if (variant)
        object.insert(QStringLiteral("variant"), *variant);
    object.insert(QStringLiteral("contextSize"), contextSize);
    object.insert(QStringLiteral("supportsVision"), supportsVision);
    object.insert(QStringLiteral("supportsCurrentLocale"), supportsCurrentLocale);
    return object;
}

ModelStatus ModelStatus::fromJson(const QJsonObject &object)
{
    ModelStatus status;
    status.available = object.value(QStringLiteral("available")).toBool();
    if (object.contains(QStringLiteral("unavailableReason")))
        status.unavailableReason = object.value(QStringLiteral("unavailableReason")).toString();
    if (object.contains(QStringLiteral("variant")))
        status.variant = object.value(QStringLiteral("variant")).toString();
    status.contextSize = object.value(QStringLiteral("contextSize")).toInt(4096);
    status.supportsVision = object.value(QStringLiteral("supportsVision")).toBool();
    status.supportsCurrentLocale = object.value(QStringLiteral("supportsCurrentLocale")).toBool();
    return status;
}

NamerPointer NamingRouter::namer(int maxPixelSize, const platform::ModelConfig &config)
{
    return namer(ModelStatus::current(config), maxPixelSize, config);
}

NamerPointer NamingRouter::namer(const ModelStatus &status, int maxPixelSize,
                                 const platform::ModelConfig &config)
{
    if (!status.available)
        return std::make_shared<HeuristicNamer>();
    if (status.supportsVision)
        return std::make_shared<ImageAndTextNamer>(maxPixelSize, config);
    return std::make_shared<TextOnlyNamer>(config);
}

void prewarmModel(const platform::ModelConfig &config)
{
    try {
        if (!ModelStatus::current(config).available)
            return;
        platform::ModelClient(config).load();
    } catch (...) {
        // A failed warm-up only means the first naming loads the model.
    }
}

} // namespace namer
