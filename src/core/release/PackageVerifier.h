#pragma once

#include "core/release/UpdateDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Checks of a downloaded package against its entry in the update document, with OpenSSL.
//
// A package is accepted when the file has exactly the announced size, its SHA-256 is the announced one,
// and the announced signature is a valid Ed25519 signature, by one of the trusted keys, of
// packageStatement(platform, version, size, sha256). The keys never come from the network: the caller
// passes the keys that ship with the program.

enum class PackageCheck
{
    Ok,
    Unreadable,    // the file cannot be read
    SizeMismatch,  // not the announced number of bytes (truncated or padded)
    HashMismatch,  // the bytes are not the announced ones
    BadSignature,  // no trusted key signed this package
    NoTrustedKeys, // nothing to check the signature against
};

// A short Chinese explanation for the user.
QString packageCheckMessage(PackageCheck check);

// The SHA-256 of a file, read in pieces; nothing when it cannot be read. `cancelled`, when set, is
// asked between pieces and stops the reading (result: nothing).
std::optional<QByteArray> sha256OfFile(const QString& path, const std::function<bool()>& cancelled = {});

// True when signature (64 bytes) is the Ed25519 signature of message by publicKey (32 raw bytes).
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// The raw 32-byte Ed25519 key of a PEM "PUBLIC KEY" text (what `openssl pkey -pubout` writes), or
// nothing when the text is not such a key.
std::optional<QByteArray> ed25519KeyFromPem(const QByteArray& pem);

PackageCheck verifyPackageFile(const QString& path, const UpdatePackage& package, const QString& platform,
                               const QString& version, const QList<QByteArray>& trustedKeys,
                               const std::function<bool()>& cancelled = {});
