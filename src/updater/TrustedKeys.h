#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The public keys whose signatures the updater accepts. They never come from the network.
//
// 1. The project's release key, compiled into the updater (CMake: VANTREL_RELEASE_PUBLIC_KEY, the
//    Base64 of the raw 32-byte Ed25519 key). Its private key never enters the repository.
// 2. Optionally (CMake: VANTREL_UPDATER_LOCAL_KEY, on by default so that a build tree can demonstrate
//    a whole update), one extra key in the file update-key.pem beside the executables, as written by
//    `openssl pkey -pubout`. That file has the same standing as the executables next to it: whoever can
//    write it could replace `update` itself, so it grants nothing new. It is refused unless it is a
//    regular file (not a link) owned by this user or root, and neither it nor the program directory
//    can be written by other users, so that no other local account can plant a key. A package can never
//    carry this file (the unpacker refuses its name), so one update cannot choose the keys of the next.
//    Release builds can switch the file off. The Windows build does not read it (see TrustedKeys_win.cpp).
namespace TrustedKeys {
QByteArray releaseKey();
bool localKeyFileEnabled();
// The keys to check a package against. *note (for the log) says whether the local key was taken and,
// if it was refused, why.
QList<QByteArray> load(const QString& programDirectory, QString* note = nullptr);

// The text of the local key file at `path` when the system's rules above let it count; std::nullopt
// otherwise, with *refusal saying why (left empty when there is no file). One file per system.
std::optional<QByteArray> readLocalKeyFile(const QString& programDirectory, const QString& path,
                                           QString* refusal);
} // namespace TrustedKeys
