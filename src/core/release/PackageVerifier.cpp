/*
 * Hashes files with SHA-256 and checks Ed25519 signatures through OpenSSL, then combines both into
 * the acceptance test for a downloaded package. The deleter structs put OpenSSL objects into
 * unique_ptr, so every early return frees them. verifyPackageFile runs its checks cheapest first:
 * trusted keys present, file exists, size, then the digest. Last, it tries each trusted key
 * against the bytes of packageStatement. ed25519KeyFromPem turns a PEM key into the 32 raw bytes
 * that verifyEd25519 takes.
 */
#include "core/release/PackageVerifier.h"

#include <QFile>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
struct KeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestDeleter
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using DigestPtr = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;
} // namespace

// Each enumerator has a message. The empty return after the switch only covers a value outside the
// enumerators.
QString packageCheckMessage(PackageCheck check)
{
    switch (check) {
    case PackageCheck::Ok:
        return QStringLiteral("更新包校验通过。");
    case PackageCheck::Unreadable:
        return QStringLiteral("无法读取下载的更新包。");
    case PackageCheck::SizeMismatch:
        return QStringLiteral("下载的更新包不完整（大小与发布信息不符）。");
    case PackageCheck::HashMismatch:
        return QStringLiteral("下载的更新包已损坏或被改动（校验值不符）。");
    case PackageCheck::BadSignature:
        return QStringLiteral("更新包的签名无效，它可能不是官方发布的版本。");
    case PackageCheck::NoTrustedKeys:
        return QStringLiteral("程序缺少用于验证更新包的公钥。");
    }
    return {};
}

std::optional<QByteArray> sha256OfFile(const QString& path, const std::function<bool()>& cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DigestPtr context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    // One 64 KiB buffer is reused for every read, and cancellation is polled once per piece. A
    // file of maxPackageBytes (1 GiB) takes 16384 pieces.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        if (cancelled && cancelled())
            return std::nullopt;
        const qint64 read = file.read(buffer.data(), buffer.size());
        // A negative count is a read error. Zero is the end of the file and ends the loop with the
        // digest complete.
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.constData(), std::size_t(read)) != 1)
            return std::nullopt;
    }
    // The buffer is sized for the largest digest OpenSSL supports and then cut to the reported
    // length, which is 32 for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
        return std::nullopt;
    digest.truncate(int(length));
    return digest;
}

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    // A key or signature of the wrong length is rejected here, before any OpenSSL object is built.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    // A null result means OpenSSL rejected the raw bytes as a key. That case returns false below,
    // like a failed allocation.
    KeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                           reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                           std::size_t(publicKey.size())));
    DigestPtr context(EVP_MD_CTX_new());
    if (!key || !context)
        return false;
    // Ed25519 signs the message itself: no separate digest (null), one call over the whole message.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            std::size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            std::size_t(message.size())) == 1;
}

std::optional<QByteArray> ed25519KeyFromPem(const QByteArray& pem)
{
    // Empty text and text over 16 KiB are rejected before the PEM reader runs.
    if (pem.isEmpty() || pem.size() > 16 * 1024)
        return std::nullopt;
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return std::nullopt;
    // PEM_read_bio_PUBKEY reads a public key of any algorithm, so the id check is what limits this
    // to Ed25519 keys.
    KeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return std::nullopt;
    QByteArray raw(32, Qt::Uninitialized);
    // length goes in as the buffer capacity and comes back as the key length. Both must be 32.
    std::size_t length = std::size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1 ||
        length != 32)
        return std::nullopt;
    return raw;
}

PackageCheck verifyPackageFile(const QString& path, const UpdatePackage& package, const QString& platform,
                               const QString& version, const QList<QByteArray>& trustedKeys,
                               const std::function<bool()>& cancelled)
{
    // With no keys, the file is never touched, because no outcome could be Ok.
    if (trustedKeys.isEmpty())
        return PackageCheck::NoTrustedKeys;
    QFile file(path);
    if (!file.exists())
        return PackageCheck::Unreadable;
    // Comparing sizes first rejects a truncated or padded file without reading it.
    if (file.size() != package.size)
        return PackageCheck::SizeMismatch;
    // sha256OfFile opens the file again by path. Cancellation and read errors both end as
    // Unreadable.
    const std::optional<QByteArray> digest = sha256OfFile(path, cancelled);
    if (!digest)
        return PackageCheck::Unreadable;
    if (*digest != package.sha256)
        return PackageCheck::HashMismatch;
    // The statement uses the announced size and hash, which at this point match the file.
    const QByteArray statement = packageStatement(platform, version, package.size, package.sha256);
    // The first key that verifies gives Ok. Key order changes only how many verifications run.
    for (const QByteArray& key : trustedKeys) {
        if (verifyEd25519(key, statement, package.signature))
            return PackageCheck::Ok;
    }
    return PackageCheck::BadSignature;
}
