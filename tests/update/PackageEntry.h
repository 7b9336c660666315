#pragma once

#include "core/release/UpdateDocument.h"

#include <QByteArray>

// The "packages" member of a version entry in an update document: one package for `platform` (this
// system's by default) whose address, digest and signature are well-formed but never fetched. Enough for
// the program to find something the updater could install here.
inline QByteArray packagesMember(const QByteArray& platform = currentPackagePlatform().toUtf8())
{
    return R"("packages": {")" + platform +
           R"(": {"url": "https://127.0.0.1/p.tar.gz", "size": 10, "sha256": ")" + QByteArray(64, '0') +
           R"(", "signature": ")" + QByteArray(64, '\0').toBase64() + R"("}})";
}
