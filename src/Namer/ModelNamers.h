#pragma once

#include "Namer/NamingTypes.h"
#include "Platform/ModelClient.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace namer {

// The model's structured answer for one screenshot.
struct GeneratedName {
    QString title;
    ScreenshotCategory category = ScreenshotCategory::other;
    QList<QString> tags;
    QString app;
    bool hasSensitiveData = false;

    // Reads the model's JSON answer. Throws platform::ModelError (badAnswer)
    // for text that is not a JSON object, a missing field, a field of the
    // wrong type, or a category outside the eight ("Unexpected value \"x\" for
    // ScreenshotCategory").
    static GeneratedName fromJson(const QString &json);
};

// The instructions every naming session gets (six lines, 473 characters).
const QString &namingInstructions();

// The JSON schema the answer must follow, properties in field order.
const QByteArray &generatedNameSchema();

struct GenerationOptions {
    enum class Sampling { greedy, randomTopK };
    Sampling sampling = Sampling::greedy;
    int topK = 1;
    std::optional<double> temperature;

    // The server's "options": greedy is top-k 1 at temperature 0; no limit on
    // the answer's length and no seed.
    QJsonObject toJson() const;
    friend bool operator==(const GenerationOptions &, const GenerationOptions &) = default;
};
GenerationOptions generationOptions(bool variation);

// From the model's answer to the output of the namer of `kind`.
NamingOutput makeOutput(const GeneratedName &answer, NamerKind kind);

// Names a screenshot from a downscaled copy of its image and its text.
class ImageAndTextNamer final : public ScreenshotNamer {
public:
    explicit ImageAndTextNamer(int maxPixelSize,
                               platform::ModelConfig config = platform::ModelConfig::fromEnvironment());

    int maxPixelSize() const { return m_maxPixelSize; }
    NamerKind kind() const override { return NamerKind::imageAndText; }
    // Throws NamerError::unreadableImage before any model work, and every
    // platform::ModelError of the request unchanged.
    NamingOutput name(const NamingInput &input) const override;

private:
    int m_maxPixelSize;
    platform::ModelConfig m_config;
};

// Names a screenshot from its recognized text alone.
class TextOnlyNamer final : public ScreenshotNamer {
public:
    explicit TextOnlyNamer(platform::ModelConfig config = platform::ModelConfig::fromEnvironment());

    NamerKind kind() const override { return NamerKind::textOnly; }
    NamingOutput name(const NamingInput &input) const override;

private:
    platform::ModelConfig m_config;
};

} // namespace namer
