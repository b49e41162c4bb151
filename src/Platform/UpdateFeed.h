#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The update layer: a signed feed of releases, fetched and checked before
// anything in it is believed. It only tells of a newer release and its page;
// it never downloads or runs code.
//
// The feed is a JSON envelope {"payload": <base64>, "signature": <base64>}:
// the signature is Ed25519 over the payload's exact bytes, and the payload is
// {"releases": [{"version": "1.2.0", "page": "https://…", "notes": "…"}]}.
namespace platform::updates {

inline constexpr qint64 maxFeedBytes = 1024 * 1024;
// Redirects a check follows; one more ends it.
inline constexpr int maxFeedRedirects = 3;

struct Release {
    QString version;
    // The release page, always https.
    QUrl page;
    QString notes;

    friend bool operator==(const Release &, const Release &) = default;
};

// What one check found: the newest release newer than the running version,
// or none; or an error (nothing is offered then).
struct CheckResult {
    std::optional<Release> newer;
    QString error;

    bool failed() const { return !error.isEmpty(); }
};

// Numeric, component by component ("1.10" > "1.9", "1.2" == "1.2.0"); none
// when either is not a dotted run of numbers.
std::optional<int> compareVersions(const QString &a, const QString &b);

// HTTPS anywhere; plain HTTP only to this machine (for tests).
bool isAllowedFeedUrl(const QUrl &url);

// Whether `signature` (64 bytes) is a valid Ed25519 signature of `message`
// by `publicKey` (32 raw bytes).
bool verifyEd25519(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

// Checks the envelope's signature, then reads its releases and picks the
// newest one newer than `currentVersion`.
CheckResult readSignedFeed(const QByteArray &envelope, const QByteArray &publicKey,
                           const QString &currentVersion);

// The program's own public key (raw 32 bytes).
QByteArray releaseKey();

// Fetches and checks the feed. One check at a time; the answer comes on the
// main thread. Every redirect is checked like the feed itself before it is
// followed, and a check ends after `total` in all or `idle` without a byte.
class FeedClient : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds total{30000};
        std::chrono::milliseconds idle{10000};
    };

    explicit FeedClient(QByteArray publicKey, QString currentVersion, QObject *parent = nullptr);
    FeedClient(QByteArray publicKey, QString currentVersion, Limits limits, QObject *parent = nullptr);

    bool isChecking() const { return !m_reply.isNull(); }
    // False when the URL is not allowed or a check runs already; `done` is then not called.
    bool check(const QUrl &feed, std::function<void(const CheckResult &)> done);

private:
    struct Check;
    void request(const QUrl &url, const std::shared_ptr<Check> &check);
    // Whether a redirect of `check` from `from` to `target` is followed;
    // when not, says why in the check.
    bool follow(const QUrl &from, const QUrl &target, Check &check);
    void stop(Check &check, const QString &why);

    QNetworkAccessManager m_network;
    QByteArray m_publicKey;
    QString m_currentVersion;
    Limits m_limits;
    QPointer<QNetworkReply> m_reply;
};

} // namespace platform::updates
