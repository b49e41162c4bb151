/*
 * Checks the rules an update feed has to pass: how versions compare, which addresses may serve a
 * feed, and what readSignedFeed accepts and offers. The feeds are made and signed with
 * testsupport::SigningKey, so the tests hold both halves of the key pair and can also produce
 * feeds that must be refused.
 */
#include "Platform/UpdateFeed.h"
#include "Platform/SigningKey.h"

#include <gtest/gtest.h>

using namespace platform::updates;

TEST(UpdateFeedTest, versionsCompareNumerically)
{
    // Parts compare as numbers, so 1.10 is above 1.9 because 10 is above 9, though as text it
    // would sort below. A missing part counts as zero, which makes 1.2 equal to 1.2.0. Text with
    // letters or an empty part is no version and gives nullopt, not an order.
    const struct {
        const char *a;
        const char *b;
        std::optional<int> expected;
    } cases[] = {
        {"1.10", "1.9", 1},        {"1.2", "1.2.0", 0},           {"2.0.0", "10.0", -1},
        {"0.1.0", "0.1.1", -1},    {"1.2.3", "1.2.3", 0},         {"1.2-beta", "1.2", std::nullopt},
        {"", "1.0", std::nullopt}, {"1..2", "1.2", std::nullopt}, {"v1.2", "1.2", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
    }
}

TEST(UpdateFeedTest, feedsComeOverHttpsOrFromThisMachine)
{
    // Plain http is accepted for the local host alone. The name 127.0.0.1.example.org begins like
    // the loopback address but is another host, so matching by prefix would let it through.
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://updates.example.org/feed.json", true},
        {"http://127.0.0.1:8080/feed.json", true},
        {"http://[::1]:8080/feed.json", true},
        {"http://localhost/feed.json", true},
        {"http://updates.example.org/feed.json", false},
        {"http://127.0.0.1.example.org/feed", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/feed", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isAllowedFeedUrl(QUrl(QString::fromLatin1(c.url))), c.allowed);
    }
}

TEST(UpdateFeedTest, onlyASignedFeedIsBelievedAndItsNewestNewerReleaseOffered)
{
    const testsupport::SigningKey key;
    const testsupport::SigningKey other;
    // The list is out of order on purpose of the check: from 1.4.0, both 1.5.0 and 1.10.0 are
    // newer and 1.10.0 wins. Release 9.0.0 is higher still but is passed over, as its page is a
    // javascript address.
    const QByteArray payload = testsupport::SigningKey::releases({
        {QStringLiteral("1.5.0"), QStringLiteral("https://example.org/1.5")},
        {QStringLiteral("1.10.0"), QStringLiteral("https://example.org/1.10")},
        {QStringLiteral("9.0.0"), QStringLiteral("javascript:alert(1)")},
        {QStringLiteral("1.3.0"), QStringLiteral("https://example.org/1.3")},
    });

    const CheckResult good = readSignedFeed(key.envelope(payload), key.publicKey(), QStringLiteral("1.4.0"));
    EXPECT_FALSE(good.failed());
    ASSERT_TRUE(good.newer.has_value());
    EXPECT_EQ(good.newer->version, QStringLiteral("1.10.0"));
    EXPECT_EQ(good.newer->page, QUrl(QStringLiteral("https://example.org/1.10")));

    // The running version 1.10 equals the listed 1.10.0, so there is nothing newer to offer.
    EXPECT_FALSE(readSignedFeed(key.envelope(payload), key.publicKey(), QStringLiteral("1.10")).newer);

    // Signed by someone else, altered after signing, or not an envelope at all.
    QByteArray altered = payload;
    // Changes the signed bytes while the envelope below keeps the signature of the unchanged
    // payload.
    altered.replace("1.10.0", "1.11.0");
    // The last one is a single byte over the size limit.
    const QList<QByteArray> refused{
        other.envelope(payload),
        testsupport::SigningKey::envelope(altered, key.sign(payload)),
        testsupport::SigningKey::envelope(payload, QByteArray(64, '\0')),
        payload,
        QByteArray(maxFeedBytes + 1, ' '),
    };
    for (const QByteArray &feed : refused) {
        const CheckResult result = readSignedFeed(feed, key.publicKey(), QStringLiteral("1.4.0"));
        EXPECT_TRUE(result.failed());
        EXPECT_FALSE(result.newer.has_value());
    }
    // The length of a raw Ed25519 public key, the form readSignedFeed is given above.
    EXPECT_EQ(releaseKey().size(), 32);
}
