/*
 * Tests verifyPackageFile, which checks a downloaded file against an UpdatePackage's size, SHA-256
 * digest and signature. The signature covers a statement built by packageStatement from platform,
 * version, size and digest. The file also tests the PEM reader and the trusted-key loader that
 * supply the keys. Each VerifyCase starts from a good file and package and spoils one of them, and
 * the expected PackageCheck shows which check catches it. The rows prove the order: size is
 * checked before the digest, and the digest before the signature.
 */
#include "core/release/PackageVerifier.h"
#include "tests/update/UpdateTestSupport.h"
#include "updater/TrustedKeys.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
// The platform and version here are the ones the verifier is asked to expect, and packageFor signs
// for them unless told otherwise.
const QString testPlatform = QStringLiteral("linux-x86_64");
const QString testVersion = QStringLiteral("1.2.0");

// Signs the same statement that verifyPackageFile rebuilds from its platform and version
// arguments. Passing another version or platform here gives a valid signature over a different
// statement, which the verifier must reject.
UpdatePackage packageFor(const QByteArray& archive, const TestKey& key, const QString& version = testVersion,
                         const QString& platform = testPlatform)
{
    UpdatePackage package;
    package.url = QStringLiteral("http://127.0.0.1/p");
    package.size = archive.size();
    package.sha256 = sha256Of(archive);
    package.signature = key.sign(packageStatement(platform, version, package.size, package.sha256));
    return package;
}

// spoil changes the file bytes or the package before the file is written, so each row describes
// exactly one kind of damage.
struct VerifyCase
{
    const char* name;
    std::function<void(QByteArray& file, UpdatePackage& package)> spoil;
    PackageCheck expected;
};
} // namespace

TEST(PackageVerifier, AcceptsOnlyTheAnnouncedBytesSignedByATrustedKey)
{
    const TestKey trusted = TestKey::generate();
    const TestKey other = TestKey::generate();
    const QByteArray archive = makeTarGz({TestEntry::file(QStringLiteral("vantrel"), "program")});

    // Truncating by 10 bytes changes the size, which is reported before the digest. Flipping one
    // bit in the middle keeps the size but breaks the digest. Replacing sha256 also voids the
    // signature, yet HashMismatch is reported, so the digest is checked first. The last four rows
    // keep size and digest right and change only the signature or what it was made for.
    const QList<VerifyCase> cases = {
        {"good", [](QByteArray&, UpdatePackage&) {}, PackageCheck::Ok},
        {"truncated download", [](QByteArray& file, UpdatePackage&) { file.chop(10); },
         PackageCheck::SizeMismatch},
        {"one byte changed", [](QByteArray& file, UpdatePackage&) { file[file.size() / 2] ^= 1; },
         PackageCheck::HashMismatch},
        {"document hash of other bytes",
         [](QByteArray&, UpdatePackage& package) { package.sha256 = sha256Of("something else"); },
         PackageCheck::HashMismatch},
        {"signature with a flipped bit",
         [](QByteArray&, UpdatePackage& package) { package.signature[5] ^= 0x10; },
         PackageCheck::BadSignature},
        {"signed by another key",
         [&](QByteArray&, UpdatePackage& package) { package = packageFor(archive, other); },
         PackageCheck::BadSignature},
        {"signed as an older version",
         [&](QByteArray&, UpdatePackage& package) {
             package = packageFor(archive, trusted, QStringLiteral("1.0.0"));
         },
         PackageCheck::BadSignature},
        {"signed for another platform",
         [&](QByteArray&, UpdatePackage& package) {
             package = packageFor(archive, trusted, testVersion, QStringLiteral("windows-x86_64"));
         },
         PackageCheck::BadSignature},
    };
    QTemporaryDir dir;
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh copy of the good archive and package, so damage never
        // carries over to the next row.
        QByteArray bytes = archive;
        UpdatePackage package = packageFor(archive, trusted);
        c.spoil(bytes, package);
        // Each row's file is named after the row, so the file named "good" is still on disk for
        // the checks after the loop.
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(verifyPackageFile(path, package, testPlatform, testVersion, {trusted.publicKey}),
                  c.expected);
        // Only the good row is checked against other key lists, since a spoiled row would fail
        // whatever keys are passed.
        if (c.expected == PackageCheck::Ok) {
            // Any of several trusted keys will do; an untrusted one alone will not.
            EXPECT_EQ(verifyPackageFile(path, package, testPlatform, testVersion,
                                        {other.publicKey, trusted.publicKey}),
                      PackageCheck::Ok);
            EXPECT_EQ(verifyPackageFile(path, package, testPlatform, testVersion, {other.publicKey}),
                      PackageCheck::BadSignature);
        }
    }
    // An empty key list gives NoTrustedKeys rather than BadSignature, even for the good file.
    EXPECT_EQ(verifyPackageFile(dir.filePath(QStringLiteral("good")), packageFor(archive, trusted),
                                testPlatform, testVersion, {}),
              PackageCheck::NoTrustedKeys);
    // A path that was never written gives Unreadable.
    EXPECT_EQ(verifyPackageFile(dir.filePath(QStringLiteral("missing")), packageFor(archive, trusted),
                                testPlatform, testVersion, {trusted.publicKey}),
              PackageCheck::Unreadable);
}

// On success ed25519KeyFromPem gives the raw key equal to TestKey::publicKey. The three failing
// inputs each give a value that tests false: empty input, a PEM frame whose body is not a valid
// key, and a well-formed key of another algorithm.
TEST(PackageVerifier, ReadsEd25519PublicKeysFromPemOnly)
{
    const TestKey key = TestKey::generate();
    EXPECT_EQ(ed25519KeyFromPem(key.publicPem), key.publicKey);
    EXPECT_FALSE(ed25519KeyFromPem(QByteArray()));
    EXPECT_FALSE(ed25519KeyFromPem("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
    // A key of another kind (X25519, also 32 bytes) is not taken for an Ed25519 one.
    EVP_PKEY* x25519 = nullptr;
    // OpenSSL makes an X25519 key here. It is written out as a standard public-key PEM with the
    // same header line as an Ed25519 key, so only the algorithm inside tells them apart.
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    ASSERT_TRUE(context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &x25519) == 1);
    EVP_PKEY_CTX_free(context);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, x25519);
    char* pem = nullptr;
    // BIO_get_mem_data points into the BIO's own buffer, which is not NUL-terminated. The bytes
    // are therefore copied with an explicit length before BIO_free releases that buffer.
    const long length = BIO_get_mem_data(bio, &pem);
    const QByteArray otherKind(pem, int(length));
    BIO_free(bio);
    EVP_PKEY_free(x25519);
    ASSERT_TRUE(otherKind.startsWith("-----BEGIN PUBLIC KEY-----"));
    EXPECT_FALSE(ed25519KeyFromPem(otherKind));
}

// The key file beside the executables counts only while no other user could have written it.
TEST(TrustedKeys, LocalKeyFileOnlyWhenOnlyTheOwnerCanWriteIt)
{
    // The local key file only counts in a build where localKeyFileEnabled is true. The release key
    // is 32 bytes and always comes first in what load returns.
    ASSERT_TRUE(TrustedKeys::localKeyFileEnabled());
    ASSERT_EQ(TrustedKeys::releaseKey().size(), 32);
    const TestKey key = TestKey::generate();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update-key.pem"));
    // With no key file in the folder, load returns the release key alone.
    EXPECT_EQ(TrustedKeys::load(dir.path()), QList<QByteArray>{TrustedKeys::releaseKey()});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(key.publicPem);
    file.close();
    // With owner read-write and read-only for group and others, the file is accepted and its key
    // is added after the release key.
    ASSERT_TRUE(
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(TrustedKeys::load(dir.path()), (QList<QByteArray>{TrustedKeys::releaseKey(), key.publicKey}));

    // Group write alone is enough for the file to be ignored, and the optional note reports it as
    // ignored.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup));
    QString note;
    EXPECT_EQ(TrustedKeys::load(dir.path(), &note), QList<QByteArray>{TrustedKeys::releaseKey()});
    EXPECT_TRUE(note.contains(QStringLiteral("ignored"))) << note.toStdString();

    // The file itself is owner-only again, but the folder is made writable by others. Then another
    // user could replace the file, and it is ignored again.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::WriteOther | QFile::ReadOther |
                                                      QFile::ExeOther));
    EXPECT_EQ(TrustedKeys::load(dir.path()), QList<QByteArray>{TrustedKeys::releaseKey()});
    // The folder goes back to owner-only so the symlink step depends only on the link.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A link in place of the file is not followed.
    ASSERT_TRUE(QFile::rename(path, dir.filePath(QStringLiteral("real.pem"))));
    // The link points to a file that would pass every permission check, so the refusal here comes
    // from the link itself.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real.pem")), path));
    EXPECT_EQ(TrustedKeys::load(dir.path()), QList<QByteArray>{TrustedKeys::releaseKey()});
}
