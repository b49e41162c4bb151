/*
 * Fetches a signed JSON feed, checks it against an Ed25519 public key and picks the newest release
 * above the current version. check() starts two timers and sends the first request; each reply's
 * finished handler either requests a permitted redirect target or ends the check by calling done.
 * A shared Check carries the state from request to request, and its stopped text, once set,
 * decides the outcome whatever the reply holds. The payload is parsed only after its signature has
 * matched.
 */
#include "Platform/UpdateFeed.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include "Platform/Log.h"

#include <openssl/evp.h>

#include <memory>

namespace platform::updates {

namespace {

// An empty list means the text is no plain dotted number: "1.10" gives {1, 10}, "v1.2" and
// "1.2-beta" give nothing. At most nine digits a part keeps the conversion from overflowing.
QList<qint64> versionParts(const QString &version)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    if (!dotted.match(version).hasMatch())
        return {};
    QList<qint64> parts;
    for (const QString &part : version.split(u'.'))
        parts.append(part.toLongLong());
    return parts;
}

bool isLoopback(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only literal addresses parse here; another host name gives a null address and is not looked
    // up.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

std::optional<int> compareVersions(const QString &a, const QString &b)
{
    QList<qint64> left = versionParts(a);
    QList<qint64> right = versionParts(b);
    if (left.isEmpty() || right.isEmpty())
        return std::nullopt;
    // Missing parts count as zero, so "1.2" equals "1.2.0". Parts compare as numbers: "1.10"
    // against "1.9.3" becomes {1, 10, 0} against {1, 9, 3}, and 10 over 9 returns 1.
    while (left.size() < right.size())
        left.append(0);
    while (right.size() < left.size())
        right.append(0);
    for (qsizetype i = 0; i < left.size(); ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}

bool isAllowedFeedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("https") || (scheme == QStringLiteral("http") && isLoopback(url.host()));
}

bool verifyEd25519(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    // The key length is passed below as a fixed 32, so a shorter array would be read past its end.
    if (signature.size() != 64 || publicKey.size() != 32)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()), 32),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing and takes the message in one call.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL may return 0 or a negative number on failure; only 1 is a match.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

CheckResult readSignedFeed(const QByteArray &envelope, const QByteArray &publicKey,
                           const QString &currentVersion)
{
    if (envelope.size() > maxFeedBytes)
        return {std::nullopt, QStringLiteral("the update feed is larger than 1 MB")};
    const QJsonObject outer = QJsonDocument::fromJson(envelope).object();
    // A missing field decodes to empty bytes without an error. The empty payload is refused just
    // below, the empty signature by the length check in verifyEd25519().
    const auto decode = [&](const char *field) {
        return QByteArray::fromBase64Encoding(outer.value(QLatin1String(field)).toString().toLatin1(),
                                              QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto payload = decode("payload");
    const auto signature = decode("signature");
    if (!payload || !signature || payload.decoded.isEmpty())
        return {std::nullopt, QStringLiteral("the update feed is not readable")};
    // The signature covers the decoded payload bytes, so the envelope around them may be laid out
    // in any way.
    if (!verifyEd25519(payload.decoded, signature.decoded, publicKey))
        return {std::nullopt, QStringLiteral("the update feed's signature does not match")};

    // From here on there is no error: a payload without a usable "releases" array gives the same
    // empty result as one with nothing newer.
    CheckResult result;
    const QJsonArray releases =
        QJsonDocument::fromJson(payload.decoded).object().value(QStringLiteral("releases")).toArray();
    for (const QJsonValue &value : releases) {
        const QJsonObject object = value.toObject();
        Release release{object.value(QStringLiteral("version")).toString(),
                        QUrl(object.value(QStringLiteral("page")).toString()),
                        object.value(QStringLiteral("notes")).toString()};
        // Only a page the browser opens safely is offered.
        if (release.page.scheme() != QStringLiteral("https") || release.page.host().isEmpty())
            continue;
        const auto newer = compareVersions(release.version, currentVersion);
        if (!newer || *newer <= 0)
            continue;
        // Keeps the highest version whatever the order of the list. With 1.2 current, 1.3 is
        // taken, 1.10 replaces it and 1.1 was skipped above; of two equal versions the first
        // stays.
        if (!result.newer || compareVersions(release.version, result.newer->version).value_or(0) > 0)
            result.newer = release;
    }
    return result;
}

QByteArray releaseKey()
{
    return QByteArray::fromBase64(QByteArrayLiteral("tIUh3DJ5UDdX4gaI+7FdjsDo6NJqd1D82H6d1JHKm7A="));
}

FeedClient::FeedClient(QByteArray publicKey, QString currentVersion, QObject *parent)
    : FeedClient(std::move(publicKey), std::move(currentVersion), Limits{}, parent)
{
}

FeedClient::FeedClient(QByteArray publicKey, QString currentVersion, Limits limits, QObject *parent)
    : QObject(parent), m_publicKey(std::move(publicKey)), m_currentVersion(std::move(currentVersion)),
      m_limits(limits)
{
    // Redirects are followed here, each as a request of its own: the network
    // layer's own following (even with each redirect waiting for our word)
    // sent one request again and again when its server closed the connection
    // after the redirect, 14 requests for a limit of 3.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// One check across the requests it makes: its limits, why it was cut short
// (when it was) and how many redirects it followed.
struct FeedClient::Check {
    std::function<void(const CheckResult &)> done;
    QTimer total;
    QTimer idle;
    // Empty while the check may go on; otherwise the reason it ended, which becomes the result's
    // error.
    QString stopped;
    int redirects = 0;
};

bool FeedClient::check(const QUrl &feed, std::function<void(const CheckResult &)> done)
{
    // A refused call returns false and never calls done.
    if (isChecking() || !isAllowedFeedUrl(feed))
        return false;
    auto check = std::make_shared<Check>();
    check->done = std::move(done);
    check->total.setSingleShot(true);
    // The timers are members of Check, so a shared pointer held in their own handlers would keep
    // it alive for good; hence the weak one.
    connect(&check->total, &QTimer::timeout, this, [this, check = std::weak_ptr(check)] {
        qCWarning(log::updates(), "update check stopped after %lld ms",
                  static_cast<long long>(m_limits.total.count()));
        if (auto alive = check.lock())
            stop(*alive, QStringLiteral("the update feed did not answer in time"));
    });
    check->idle.setSingleShot(true);
    connect(&check->idle, &QTimer::timeout, this, [this, check = std::weak_ptr(check)] {
        qCWarning(log::updates(), "update check stopped: nothing received for %lld ms",
                  static_cast<long long>(m_limits.idle.count()));
        if (auto alive = check.lock())
            stop(*alive, QStringLiteral("the update feed stopped answering"));
    });
    // The total limit runs once across all redirects, while the idle limit starts over whenever a
    // reply shows activity.
    check->total.start(m_limits.total);
    check->idle.start(m_limits.idle);
    request(feed, check);
    return true;
}

void FeedClient::stop(Check &check, const QString &why)
{
    // The first reason wins; a later one would hide what really ended the check.
    if (!check.stopped.isEmpty())
        return;
    // Must be set before abort(), which emits finished before it returns; that handler reads the
    // reason.
    check.stopped = why;
    if (m_reply)
        m_reply->abort();
}

void FeedClient::request(const QUrl &url, const std::shared_ptr<Check> &check)
{
    QNetworkReply *reply = m_network.get(QNetworkRequest(url));
    m_reply = reply;
    // The finished handler below holds a shared pointer for as long as the reply's connections
    // last, so the other handlers can use a plain one.
    Check *const at = check.get();
    const auto heard = [at] { at->idle.start(); };
    const auto refuseLarge = [this, at](qint64 size) {
        if (size > maxFeedBytes)
            stop(*at, QStringLiteral("the update feed is larger than 1 MB"));
    };
    // A declared length over the limit ends the check before the body arrives. Without that header
    // the value is 0 and passes, and the count of received bytes below takes over.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuseLarge, heard] {
        heard();
        refuseLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [refuseLarge, heard](qint64 received, qint64) {
        heard();
        refuseLarge(received);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, check] {
        reply->deleteLater();
        // Has to come before request(), which stores the next reply here.
        m_reply.clear();
        const QVariant redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (check->stopped.isEmpty() && reply->error() == QNetworkReply::NoError && redirect.isValid()) {
            // A relative target such as "/feed" takes its scheme and host from the URL that
            // redirected.
            const QUrl target = reply->url().resolved(redirect.toUrl());
            if (follow(reply->url(), target, *check)) {
                request(target, check);
                return;
            }
        }
        check->total.stop();
        check->idle.stop();
        CheckResult result;
        // Looked at before the reply's own error: an aborted reply would report only a
        // cancellation, and a refused redirect has no network error at all, so its body would be
        // read as a feed.
        if (!check->stopped.isEmpty())
            result.error = check->stopped;
        else if (reply->error() != QNetworkReply::NoError)
            result.error = reply->errorString();
        else
            result = readSignedFeed(reply->readAll(), m_publicKey, m_currentVersion);
        check->done(result);
    });
}

// Decides on one redirect. A refusal writes the reason straight into the check instead of calling
// stop(), since the reply has already finished and there is nothing to abort.
bool FeedClient::follow(const QUrl &from, const QUrl &target, Check &check)
{
    // Counted before the test: with a limit of 3, three redirects are followed and the fourth
    // makes 4 > 3.
    if (++check.redirects > maxFeedRedirects) {
        qCWarning(log::updates(), "update feed redirected more than %d times", maxFeedRedirects);
        check.stopped = QStringLiteral("the update feed redirects too many times");
        return false;
    }
    // A plain-HTTP target is allowed only on this machine, as for the feed;
    // an HTTPS feed is never led down to plain HTTP.
    const bool downgrade = from.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
                           target.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0;
    if (!isAllowedFeedUrl(target) || downgrade) {
        qCWarning(log::updates(), "update feed redirect refused: %s", qUtf8Printable(target.toString()));
        check.stopped = QStringLiteral("the update feed redirects to an address that is not allowed");
        return false;
    }
    return true;
}

} // namespace platform::updates
