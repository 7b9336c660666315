// The update document: parse never crashes, a refusal carries an error text, and an accepted
// document keeps within the limits it promises.
#include "core/release/UpdateDocument.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<UpdateDocument> document = UpdateDocument::parse(input, &error);
    if (!document) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(!UpdateDocument::parse(input)); // the same answer without an error text asked for
        return 0;
    }
    FUZZ_CHECK(isValidVersion(document->latestVersion));
    FUZZ_CHECK(document->versions.size() <= UpdateDocument::maxVersions);
    for (const UpdateVersion& version : document->versions) {
        FUZZ_CHECK(isValidVersion(version.version));
        for (const UpdatePackage& package : version.packages) {
            FUZZ_CHECK(package.size >= 0 && package.size <= UpdateDocument::maxPackageBytes);
            FUZZ_CHECK(package.sha256.size() == 32);
            FUZZ_CHECK(package.signature.size() == 64);
            // Schemes compare without regard to case.
            FUZZ_CHECK(package.url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                       package.url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive));
        }
    }
    // The newest entry is newer than or as new as every other one, and none is newer than it.
    if (const UpdateVersion* newest = document->newestVersion()) {
        for (const UpdateVersion& version : document->versions)
            FUZZ_CHECK(compareVersions(newest->version, version.version) >= 0);
        FUZZ_CHECK(document->versionsNewerThan(newest->version).isEmpty());
    } else {
        FUZZ_CHECK(document->versions.isEmpty());
    }
    return 0;
}
