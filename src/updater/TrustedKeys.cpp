/*
 * Gathers the Ed25519 public keys that packages are checked against. The compiled-in release key
 * is taken first, and only if it decodes to 32 bytes. When the local key option is built in, the
 * file beside the programs is read through readLocalKeyFile and parsed by ed25519KeyFromPem. Each
 * step overwrites *note, so the note describes the final result.
 */
#include "updater/TrustedKeys.h"

#include "core/release/PackageVerifier.h"
#include "updater/UpdaterPaths.h"

QByteArray TrustedKeys::releaseKey()
{
    // The macro's text is decoded from Base64, and load checks the size of the result.
    return QByteArray::fromBase64(QByteArrayLiteral(VANTREL_RELEASE_PUBLIC_KEY));
}

bool TrustedKeys::localKeyFileEnabled()
{
#if VANTREL_UPDATER_LOCAL_KEY
    return true;
#else
    return false;
#endif
}

QList<QByteArray> TrustedKeys::load(const QString& programDirectory, QString* note)
{
    QList<QByteArray> keys;
    // A release key of any length other than 32 bytes is left out, so the list can be empty.
    if (releaseKey().size() == 32)
        keys.append(releaseKey());
    // Only the last text is kept, so a later verdict replaces an earlier one.
    auto say = [note](const QString& text) {
        if (note)
            *note = text;
    };
    say(QStringLiteral("only the release key is trusted"));
    if (!localKeyFileEnabled())
        return keys;

    const QString path = programDirectory + QLatin1Char('/') + UpdaterPaths::localKeyFile;
    QString refusal;
    const std::optional<QByteArray> pem = readLocalKeyFile(programDirectory, path, &refusal);
    if (!pem) {
        // An empty refusal means there was no file, so the note stays "only the release key".
        if (!refusal.isEmpty())
            say(refusal);
        return keys;
    }
    const std::optional<QByteArray> key = ed25519KeyFromPem(*pem);
    if (!key) {
        say(QStringLiteral("local key ignored: not an Ed25519 public key"));
        return keys;
    }
    // A local key equal to the release key is not listed twice.
    if (!keys.contains(*key))
        keys.append(*key);
    say(QStringLiteral("the release key and the local key file are trusted"));
    return keys;
}
