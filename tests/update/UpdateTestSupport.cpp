/*
 * Builds the updater tests' fixtures on the spot: Ed25519 keys and signatures through OpenSSL,
 * gzip-compressed tar archives through libarchive, and JSON update documents. A test generates a
 * TestKey, packs entries with makeTarGz, and passes the archive and key to packageJson.
 * packageJson hashes the archive and signs the statement that packageStatement builds from
 * platform, version, size and hash. Its result is placed into updateDocument, which wraps it in a
 * single version entry.
 */
#include "tests/update/UpdateTestSupport.h"

#include "core/release/UpdateDocument.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Exports the new key three ways: raw 32-byte private and public keys, plus a PEM public key for
// code that loads keys in that form.
TestKey TestKey::generate()
{
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key) != 1)
        throw std::runtime_error("key generation failed");
    EVP_PKEY_CTX_free(context);
    TestKey result;
    result.privateKey.resize(32);
    result.publicKey.resize(32);
    // The length is in/out, so it is reset to 32 before each raw export.
    size_t length = 32;
    EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char*>(result.privateKey.data()), &length);
    length = 32;
    EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(result.publicKey.data()), &length);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* pem = nullptr;
    // pem points into the BIO's own buffer, which is not NUL-terminated, so the copy uses the
    // returned length and must happen before BIO_free.
    const long pemLength = BIO_get_mem_data(bio, &pem);
    result.publicPem = QByteArray(pem, int(pemLength));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return result;
}

// Ed25519 signs the message itself, so no digest is given and EVP_DigestSign runs in one shot; the
// result is always 64 bytes.
QByteArray TestKey::sign(const QByteArray& message) const
{
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(privateKey.constData()), 32);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t length = 64;
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return signature;
}

QByteArray makeTarGz(const QList<TestEntry>& entries)
{
    // The archive is written to a file in a temporary directory, which is deleted when dir leaves
    // scope after the bytes are read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.tar.gz"));
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    archive_write_open_filename(writer, QFile::encodeName(path).constData());
    for (const TestEntry& spec : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_copy_pathname(entry, spec.name.toUtf8().constData());
        archive_entry_set_perm(entry, mode_t(spec.mode));
        // Only regular files get a size; every other type, hardlinks included, is written with
        // size 0.
        qint64 size = 0;
        switch (spec.type) {
        case TestEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            size = spec.declaredSize >= 0 ? spec.declaredSize : spec.data.size();
            break;
        case TestEntry::Directory:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case TestEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink(entry, spec.linkTarget.toUtf8().constData());
            break;
        case TestEntry::Hardlink:
            // A hardlink is written as a regular-file entry whose hardlink field names the target.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink(entry, spec.linkTarget.toUtf8().constData());
            break;
        case TestEntry::CharDevice:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        case TestEntry::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        archive_entry_set_size(entry, size);
        archive_write_header(writer, entry);
        if (spec.type == TestEntry::File) {
            archive_write_data(writer, spec.data.constData(), size_t(spec.data.size()));
            // A header larger than the data: zeros up to the declared size, in pieces.
            const QByteArray zeros(1 << 16, '\0');
            // Example: bigFile with declaredSize 200000 writes 1 byte of data, then 199999 zeros
            // in pieces of 65536, 65536, 65536 and 3391.
            for (qint64 left = size - spec.data.size(); left > 0; left -= zeros.size())
                archive_write_data(writer, zeros.constData(), size_t(qMin<qint64>(left, zeros.size())));
        }
        archive_entry_free(entry);
    }
    // Closing writes the end of the tar and the gzip trailer, so the file is complete only after
    // this call.
    archive_write_close(writer);
    archive_write_free(writer);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray sha256Of(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray packageJson(const QString& url, const QByteArray& archive, const TestKey& key,
                       const QString& platform, const QString& version)
{
    const QByteArray hash = sha256Of(archive);
    // The signature covers the raw 32-byte hash, while the JSON carries that hash as lowercase hex
    // and the signature as base64.
    const QByteArray signature = key.sign(packageStatement(platform, version, archive.size(), hash));
    // The JSON is joined by hand with no escaping, so url, platform and version must not contain
    // quotes or backslashes.
    return "{\"" + platform.toUtf8() + "\": {\"url\": \"" + url.toUtf8() +
           "\", \"size\": " + QByteArray::number(archive.size()) + ", \"sha256\": \"" + hash.toHex() +
           "\", \"signature\": \"" + signature.toBase64() + "\"}}";
}

QByteArray updateDocument(const QString& version, const QByteArray& packagesJson)
{
    // The one version entry repeats latestVersion and uses a fixed updateType, updateTime, log and
    // announcements, with backgroundCheck set to true.
    return "{\"latestVersion\": \"" + version.toUtf8() + "\", \"versions\": [{\"version\": \"" +
           version.toUtf8() +
           "\", \"updateType\": 0, \"updateTime\": \"1723999999\", \"updateLog\": \"新功能\", "
           "\"packages\": " +
           packagesJson + "}], \"announcements\": {\"软件公告\": \"你好\"}, \"backgroundCheck\": true}";
}
