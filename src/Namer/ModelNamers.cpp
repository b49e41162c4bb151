/*
 * Turns a screenshot into a proposed name by asking a language model and checking what comes back.
 * Both namers build a user message around the recognized text, one of them adding the picture, and
 * hand it to generate(), which puts the instructions and the answer's schema in front, sends the
 * chat and parses the reply. GeneratedName::fromJson() is the gate: an answer with a missing or
 * mistyped field ends in a ModelError, and overlong values are cut. makeOutput() then copies the
 * accepted answer into the NamingOutput the callers get, marked with the kind of namer that made
 * it.
 */
#include "Namer/ModelNamers.h"

#include "Namer/GraphemeText.h"
#include "Namer/ImageLoader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace namer {

namespace {

using platform::ModelError;

// Shared by both namers, since each gets its text through recognizedTextPart().
constexpr int kPromptBudget = 1200;
// Bounds on what an answer can bring into a name and the library.
constexpr qsizetype kMaxAnswerCharacters = 200;
// The schema text repeats this number as "maxItems" and in a description, so the three change
// together.
constexpr qsizetype kMaxTags = 5;

// The first cut leaves at most 1600 code units, the second at most 200 graphemes. A text whose
// graphemes average more than 8 code units therefore comes out shorter than 200.
QString bounded(const QString &text)
{
    // The code-unit cut first keeps the grapheme walk short on a huge text.
    return graphemes::left(text.left(kMaxAnswerCharacters * 8), kMaxAnswerCharacters);
}

// Returns the error rather than throwing it, so that each check shows its own `throw`. `why`
// continues the sentence and starts with a verb, as in "is not a JSON object".
ModelError badAnswer(const QString &why)
{
    return ModelError(ModelError::Kind::badAnswer, QStringLiteral("The model's answer ") + why);
}

// Only an absent key is undefined in Qt's JSON. A key that holds null passes here and is turned
// down by the caller's type check.
QJsonValue requiredField(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        throw badAnswer(QStringLiteral("has no \"") + key + QStringLiteral("\""));
    return value;
}

// An empty string passes, which "app" relies on: the schema asks for one when the app is unclear.
QString requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = requiredField(object, key);
    if (!value.isString())
        throw badAnswer(QStringLiteral("has a \"") + key + QStringLiteral("\" that is not a text"));
    return value.toString();
}

QString recognizedTextPart(const NamingInput &input)
{
    return QStringLiteral("Text recognized in the screenshot:\n") + input.text.promptText(kPromptBudget);
}

QJsonObject message(const QString &role, const QString &content)
{
    QJsonObject object;
    object.insert(QStringLiteral("role"), role);
    object.insert(QStringLiteral("content"), content);
    return object;
}

// One session per call: the instructions, the schema the server also enforces
// (so the model sees the field descriptions), then the prompt.
NamingOutput generate(const platform::ModelConfig &config, QJsonObject userMessage, bool variation,
                      NamerKind kind)
{
    QJsonArray messages;
    messages.append(message(QStringLiteral("system"), namingInstructions()));
    messages.append(message(QStringLiteral("system"),
                            QStringLiteral("Answer with one JSON object that follows this schema:\n") +
                                QString::fromUtf8(generatedNameSchema())));
    messages.append(userMessage);
    QJsonObject request;
    request.insert(QStringLiteral("messages"), messages);
    request.insert(QStringLiteral("options"), generationOptions(variation).toJson());
    // The same schema goes to the client as the one quoted in the messages, so the model is never
    // shown one shape and held to another.
    const QString answer = platform::ModelClient(config).chat(request, generatedNameSchema());
    return makeOutput(GeneratedName::fromJson(answer), kind);
}

} // namespace

// All or nothing: the name is returned only once every field has passed, so a caller never sees
// one half filled. Keys other than the five read here are ignored.
GeneratedName GeneratedName::fromJson(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // A top-level array parses without an error, so the check for an object is needed as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw badAnswer(QStringLiteral("is not a JSON object"));
    const QJsonObject object = document.object();

    GeneratedName name;
    name.title = bounded(requiredText(object, QStringLiteral("title")));
    const QString category = requiredText(object, QStringLiteral("category"));
    const std::optional<ScreenshotCategory> parsed = screenshotCategoryFromString(category);
    if (!parsed)
        throw ModelError(ModelError::Kind::badAnswer, QStringLiteral("Unexpected value \"") + category +
                                                          QStringLiteral("\" for ScreenshotCategory"));
    name.category = *parsed;
    const QJsonValue tags = requiredField(object, QStringLiteral("tags"));
    if (!tags.isArray())
        throw badAnswer(QStringLiteral("has \"tags\" that are not a list"));
    for (const QJsonValue &tag : tags.toArray()) {
        // The type is checked before the count: of seven texts the last two are dropped silently,
        // but a number in seventh place still fails the whole answer.
        if (!tag.isString())
            throw badAnswer(QStringLiteral("has a tag that is not a text"));
        if (name.tags.size() < kMaxTags)
            name.tags.append(bounded(tag.toString()));
    }
    name.app = bounded(requiredText(object, QStringLiteral("app")));
    const QJsonValue sensitive = requiredField(object, QStringLiteral("hasSensitiveData"));
    if (!sensitive.isBool())
        throw badAnswer(QStringLiteral("has a \"hasSensitiveData\" that is not true or false"));
    name.hasSensitiveData = sensitive.toBool();
    return name;
}

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const QString &namingInstructions()
{
    static const QString instructions = QStringLiteral(
        "You name screenshot files so people can find them again later.\n"
        "Describe what the screenshot shows in 3 to 7 words, as a title with no punctuation.\n"
        "Prefer the names of apps, websites, people and documents that are visible on screen.\n"
        "Be specific: \"Stripe invoice November 2026\" is better than \"Invoice screenshot\".\n"
        "Never put card numbers, one-time codes, passwords or API keys in the title.\n"
        "Do not add today's date; a date that is the subject, like an invoice month, is fine.");
    return instructions;
}

// The property names must match the keys fromJson() reads, and the "enum" values must be ones
// screenshotCategoryFromString() accepts, or answers that follow the schema are rejected.
const QByteArray &generatedNameSchema()
{
    // Written out by hand: a JSON object type would sort the properties, and
    // the model writes them in the order given here.
    static const QByteArray schema =
        R"({"type":"object",)"
        R"("description":"A file name and search metadata for one screenshot",)"
        R"("properties":{)"
        R"("title":{"type":"string","description":"What the screenshot shows, as a title of 3 to 7 words with no punctuation"},)"
        R"("category":{"type":"string","description":"The kind of content shown",)"
        R"("enum":["receipt","code","chat","chart","error","design","document","other"]},)"
        R"("tags":{"type":"array","description":"Up to 5 lowercase search keywords for what is visible",)"
        R"("items":{"type":"string"},"maxItems":5},)"
        R"("app":{"type":"string","description":"The main app or website shown, or an empty string if unclear"},)"
        R"("hasSensitiveData":{"type":"boolean","description":"True if a payment card number, one-time code, password or API key is visible"}},)"
        R"("required":["title","category","tags","app","hasSensitiveData"],)"
        R"("additionalProperties":false})";
    return schema;
}

// The sampling mode itself is not written: greedy shows only as a "top_k" of 1 and, its
// temperature being unset, a temperature of 0.
QJsonObject GenerationOptions::toJson() const
{
    QJsonObject options;
    options.insert(QStringLiteral("top_k"), topK);
    options.insert(QStringLiteral("temperature"), temperature.value_or(0.0));
    options.insert(QStringLiteral("num_predict"), -1);
    return options;
}

// Greedy choice takes the likeliest token each time, so asking again tends to repeat the name. A
// variation draws among the 5 likeliest instead, to give another one.
GenerationOptions generationOptions(bool variation)
{
    if (variation)
        return {GenerationOptions::Sampling::randomTopK, 5, 0.8};
    return {GenerationOptions::Sampling::greedy, 1, std::nullopt};
}

NamingOutput makeOutput(const GeneratedName &answer, NamerKind kind)
{
    NamingOutput output;
    output.kind = kind;
    output.title = answer.title;
    output.category = toString(answer.category);
    output.tags = answer.tags;
    const QString app = answer.app.trimmed();
    // An app of nothing but spaces counts as unclear and leaves the output's app as it was
    // constructed.
    if (!app.isEmpty())
        output.app = app;
    output.modelFlaggedSensitive = answer.hasSensitiveData;
    return output;
}

ImageAndTextNamer::ImageAndTextNamer(int maxPixelSize, platform::ModelConfig config)
    : m_maxPixelSize(maxPixelSize), m_config(std::move(config))
{
}

// The picture is loaded within the pixel limit and encoded to PNG in memory; a failed encoding is
// reported as an unreadable image before the model is asked.
NamingOutput ImageAndTextNamer::name(const NamingInput &input) const
{
    const QImage image = ImageLoader::load(input.imageURL, m_maxPixelSize);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw NamerError::unreadableImage(input.imageURL);

    // The server takes the image beside the text; the image's label has no
    // place in its API.
    QJsonObject user = message(QStringLiteral("user"),
                               QStringLiteral("Name this screenshot.\n\n") + recognizedTextPart(input));
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    user.insert(QStringLiteral("images"), QJsonArray{QString::fromLatin1(png.toBase64())});
    return generate(m_config, user, input.variation, kind());
}

TextOnlyNamer::TextOnlyNamer(platform::ModelConfig config) : m_config(std::move(config)) {}

// The image file is not opened here; the name rests on the recognized text alone.
NamingOutput TextOnlyNamer::name(const NamingInput &input) const
{
    return generate(m_config, message(QStringLiteral("user"), recognizedTextPart(input)), input.variation,
                    kind());
}

} // namespace namer
