#include "common/FileSystem.h"
#include "updater/TrustedKeys.h"

// Who may write a file on Windows is a matter of its access control list, inherited from folders the
// program does not choose; a check as strict as the POSIX one is not made here, so the local key file
// never counts on Windows and only the compiled-in release key is trusted (the build turns the option
// off by default, and this refuses the file even when it is on).
std::optional<QByteArray> TrustedKeys::readLocalKeyFile(const QString&, const QString& path, QString* refusal)
{
    if (FileSystem::kindOf(path) != FileSystem::Kind::Missing)
        *refusal = QStringLiteral("local key ignored: a local key file is not trusted on Windows");
    return std::nullopt;
}
