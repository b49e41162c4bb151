/*
 * Makes signed update feeds for tests, with a fresh key for each SigningKey object. A payload from
 * releases goes through sign, and envelope packs payload and signature as Base64 into a JSON
 * object; publicKey gives the reader's side the raw key to check against.
 */
#pragma once

// A throwaway Ed25519 key pair for signing test feeds, made with OpenSSL.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>

#include <memory>

namespace testsupport {

class SigningKey {
public:
    // The key is freed through EVP_PKEY_free, and the unique_ptr makes the object movable but not
    // copyable.
    SigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        // Goes in as the room in the buffer and comes out as the length written; a raw Ed25519
        // public key has 32 bytes.
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(raw.data()), &size);
        return raw;
    }

    QByteArray sign(const QByteArray &message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // No digest is named because Ed25519 does its own hashing. For the same reason the message
        // is signed in one call below, not in pieces.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        QByteArray signature(64, '\0');
        size_t size = 64;
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       static_cast<size_t>(message.size()));
        return signature;
    }

    // The feed envelope over `payload`, signed with this key.
    QByteArray envelope(const QByteArray &payload) const { return envelope(payload, sign(payload)); }
    // Takes the signature as given, so a test can pair a payload with one that does not belong to
    // it.
    static QByteArray envelope(const QByteArray &payload, const QByteArray &signature)
    {
        return QJsonDocument(
                   QJsonObject{{QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
                               {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())}})
            .toJson(QJsonDocument::Compact);
    }

    // A payload listing releases as (version, page).
    static QByteArray releases(const QList<std::pair<QString, QString>> &list)
    {
        QJsonArray array;
        for (const auto &[version, page] : list)
            array.append(QJsonObject{{QStringLiteral("version"), version},
                                     {QStringLiteral("page"), page},
                                     {QStringLiteral("notes"), QStringLiteral("Faster naming.")}});
        return QJsonDocument(QJsonObject{{QStringLiteral("releases"), array}}).toJson(QJsonDocument::Compact);
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

} // namespace testsupport
