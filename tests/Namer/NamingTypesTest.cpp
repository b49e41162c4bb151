#include "Namer/NamingTypes.h"

#include <gtest/gtest.h>

using namespace namer;

TEST(NamerKind, ReadsAndWritesItsRawText)
{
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
        if (c.kind) {
            EXPECT_EQ(toString(*c.kind), raw);
        }
    }
}

TEST(NamerError, DescribesThePlainPath)
{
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
