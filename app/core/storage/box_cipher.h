#pragma once

#include <QByteArray>

#include <optional>

// AES-256-GCM for the values of the encrypted boxes. Each value gets a fresh random nonce and is
// bound to its box and key (associated data), so an entry copied to another place fails to open.
// Sealed form: nonce (12 bytes) | ciphertext | tag (16 bytes).
class BoxCipher
{
public:
    static constexpr int keySize = 32;

    // None unless the key is exactly 32 bytes.
    static std::optional<BoxCipher> fromKey(const QByteArray &key);

    // None only when the crypto library fails.
    std::optional<QByteArray> seal(const QByteArray &plain, const QByteArray &associated) const;
    // None when the data was not sealed with this key and associated data, or was altered.
    std::optional<QByteArray> open(const QByteArray &sealed, const QByteArray &associated) const;

private:
    explicit BoxCipher(QByteArray key);

    QByteArray m_key;
};
