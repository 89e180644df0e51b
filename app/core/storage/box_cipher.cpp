/*
 * Encrypts and authenticates byte arrays with AES-256-GCM through OpenSSL. Sealing yields one
 * array of nonce, ciphertext and tag, and opening splits it by the fixed sizes at both ends. The
 * associated data is covered by the tag but not stored in the result, so opening needs the same
 * bytes again. Failures come back as an empty optional, without telling a wrong key from altered
 * data.
 */
#include "core/storage/box_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int nonceSize = 12;
constexpr int tagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// The non-const data() detaches a shared array, so OpenSSL writes into this array's own buffer.
unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

BoxCipher::BoxCipher(QByteArray key)
    : m_key(std::move(key))
{
}

std::optional<BoxCipher> BoxCipher::fromKey(const QByteArray &key)
{
    // OpenSSL gets only a pointer and reads 32 bytes for this cipher, so a shorter key would be
    // read past its end.
    if (key.size() != keySize)
        return std::nullopt;
    return BoxCipher(key);
}

std::optional<QByteArray> BoxCipher::seal(const QByteArray &plain, const QByteArray &associated) const
{
    // Drawn afresh for each call, because GCM loses its protection when a nonce repeats under one
    // key.
    QByteArray nonce(nonceSize, Qt::Uninitialized);
    if (RAND_bytes(bytes(nonce), nonceSize) != 1)
        return std::nullopt;
    const CipherContext context = newContext();
    QByteArray body(plain.size(), Qt::Uninitialized);
    QByteArray tag(tagSize, Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    // The order matters: associated data, marked by the null output buffer, goes in before the
    // plaintext, and the tag exists only after the final step. The chain stops at the first
    // failure, including a context that could not be allocated.
    const bool ok = context
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(nonce)) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(associated), int(associated.size())) == 1
        && EVP_EncryptUpdate(context.get(), bytes(body), &length, bytes(plain), int(plain.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), bytes(body) + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, bytes(tag)) == 1;
    if (!ok)
        return std::nullopt;
    // Sealing adds 28 bytes: 100 bytes of plaintext become 12 + 100 + 16 = 128.
    return nonce + body + tag;
}

std::optional<QByteArray> BoxCipher::open(const QByteArray &sealed, const QByteArray &associated) const
{
    // Exactly 28 bytes is allowed and means an empty plaintext; anything less cannot hold both
    // nonce and tag.
    if (sealed.size() < nonceSize + tagSize)
        return std::nullopt;
    const QByteArray nonce = sealed.left(nonceSize);
    QByteArray tag = sealed.right(tagSize);
    const QByteArray body = sealed.mid(nonceSize, sealed.size() - nonceSize - tagSize);
    const CipherContext context = newContext();
    QByteArray plain(body.size(), Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    // Decrypted bytes reach the buffer before the tag has been checked. Only the final call
    // verifies it, so the tag must be set before that call and the buffer returned only if it
    // succeeds.
    const bool ok = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(nonce)) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associated), int(associated.size())) == 1
        && EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(body), int(body.size())) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytes(tag)) == 1
        && EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &finalLength) == 1;
    if (!ok)
        return std::nullopt;
    return plain;
}
