/*
 * Checks the kinds, error text and JSON form of the namer's result types through fixed inputs with
 * no image or recognizer involved. Kinds go from text to enum and back, outputs go through toJson
 * and fromJson and must come back equal. Much of the care goes to optionals, where an absent value
 * has to stay apart from false.
 */
#include "Namer/NamingTypes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace namer;
using namespace Qt::StringLiterals;

TEST(NamerKind, ReadsAndWritesItsRawText)
{
    // An entry with no kind is text that must be refused. "TextOnly" beside "textOnly" shows that
    // the match minds case.
    const struct {
        const char16_t *raw;
        std::optional<NamerKind> kind;
    } cases[] = {
        {u"imageAndText", NamerKind::imageAndText},
        {u"textOnly", NamerKind::textOnly},
        {u"heuristic", NamerKind::heuristic},
        {u"manual", std::nullopt}, // what the library stores after a typed rename
        {u"TextOnly", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &c : cases) {
        const QString raw = QString::fromUtf16(c.raw);
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(namerKindFromString(raw), c.kind);
        // The way back is checked only where a kind was expected, as nullopt has no text to
        // compare.
        if (c.kind) {
            EXPECT_EQ(toString(*c.kind), raw);
        }
    }
    // Lists compare by position, so the order of the kinds is held here too.
    EXPECT_EQ(namer::allNamerKinds(),
              (QList<NamerKind>{NamerKind::imageAndText, NamerKind::textOnly, NamerKind::heuristic}));
}

TEST(NamerError, DescribesThePlainPath)
{
    // The space in the name must come out as a space, not as %20, and without a file scheme.
    const NamerError error = NamerError::unreadableImage(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.png")));
    EXPECT_EQ(error.description(), QStringLiteral("Could not read image at /tmp/a b.png"));
    EXPECT_EQ(error.kind(), NamerError::Kind::unreadableImage);
}

TEST(NamingOutput, AbsentAndFalseSensitiveFlagDiffer)
{
    NamingOutput a{NamerKind::textOnly,        QStringLiteral("Invoice"), QStringLiteral("receipt"),
                   {QStringLiteral("stripe")}, QStringLiteral("Safari"),  std::nullopt};
    NamingOutput b = a;
    EXPECT_EQ(a, b);
    b.modelFlaggedSensitive = false;
    EXPECT_NE(a, b);
    a.modelFlaggedSensitive = false;
    EXPECT_EQ(a, b);
    b.tags.append(QStringLiteral("paid"));
    EXPECT_NE(a, b);
}

TEST(NamingOutput, EncodesWithItsFieldNamesAndLeavesAbsentOptionalsOut)
{
    const NamingOutput full{NamerKind::imageAndText, QStringLiteral("Stripe invoice"), QStringLiteral("receipt"),
                            {QStringLiteral("stripe"), QStringLiteral("invoice")}, QStringLiteral("Safari"), false};
    const QJsonObject encoded = full.toJson();
    EXPECT_EQ(encoded.value(u"kind").toString(), QStringLiteral("imageAndText"));
    EXPECT_EQ(encoded.value(u"title").toString(), QStringLiteral("Stripe invoice"));
    EXPECT_EQ(encoded.value(u"category").toString(), QStringLiteral("receipt"));
    EXPECT_EQ(encoded.value(u"tags").toArray(), (QJsonArray{u"stripe"_s, u"invoice"_s}));
    EXPECT_EQ(encoded.value(u"app").toString(), QStringLiteral("Safari"));
    // Comparing with QJsonValue(false) fails on a missing key, which toBool() would also read as
    // false.
    EXPECT_EQ(encoded.value(u"modelFlaggedSensitive"), QJsonValue(false));

    const NamingOutput heuristic{NamerKind::heuristic, QStringLiteral("Flight to Lisbon"), std::nullopt, {},
                                 std::nullopt, std::nullopt};
    // QJsonObject gives its keys sorted. An empty tag list still writes its key, unlike the absent
    // optionals.
    EXPECT_EQ(heuristic.toJson().keys(), (QStringList{u"kind"_s, u"tags"_s, u"title"_s}));

    for (const NamingOutput &output : {full, heuristic}) {
        SCOPED_TRACE(output.title.toStdString());
        EXPECT_EQ(NamingOutput::fromJson(output.toJson()), output);
    }

    // A kind that is no case, or a field of the wrong type, decodes to nothing.
    QJsonObject manual = full.toJson();
    manual.insert(u"kind"_s, u"manual"_s);
    EXPECT_EQ(NamingOutput::fromJson(manual), std::nullopt);
    // A missing title is refused as well, so title is required where category and app are not.
    QJsonObject noTitle = full.toJson();
    noTitle.remove(u"title"_s);
    EXPECT_EQ(NamingOutput::fromJson(noTitle), std::nullopt);
    QJsonObject textFlag = full.toJson();
    textFlag.insert(u"modelFlaggedSensitive"_s, u"no"_s);
    EXPECT_EQ(NamingOutput::fromJson(textFlag), std::nullopt);
}
