#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Keys, signatures, archives and documents made on the spot for the updater's tests.

struct TestKey
{
    QByteArray privateKey; // raw 32 bytes
    QByteArray publicKey;  // raw 32 bytes
    QByteArray publicPem;  // "-----BEGIN PUBLIC KEY-----..."
    static TestKey generate();
    QByteArray sign(const QByteArray& message) const;
};

// One archive entry. Names are written exactly as given ("../x", "/abs" included).
struct TestEntry
{
    enum Type
    {
        File,
        Directory,
        Symlink,
        Hardlink,
        CharDevice,
        Fifo
    };
    Type type = File;
    QString name;
    QByteArray data;    // File
    QString linkTarget; // Symlink, Hardlink
    qint64 declaredSize =
        -1; // File: a size in the header different from data.size() (data is padded with zeros up to it)
    int mode = 0644;

    static TestEntry file(const QString& name, const QByteArray& data, int mode = 0644)
    {
        TestEntry entry;
        entry.name = name;
        entry.data = data;
        entry.mode = mode;
        return entry;
    }
    static TestEntry bigFile(const QString& name, qint64 declaredSize)
    {
        TestEntry entry = file(name, "x");
        entry.declaredSize = declaredSize;
        return entry;
    }
    static TestEntry other(Type type, const QString& name, const QString& linkTarget = {})
    {
        TestEntry entry;
        entry.type = type;
        entry.name = name;
        entry.linkTarget = linkTarget;
        entry.mode = type == Directory ? 0755 : 0644;
        return entry;
    }
};

// A gzip-compressed tar of the entries.
QByteArray makeTarGz(const QList<TestEntry>& entries);

QByteArray sha256Of(const QByteArray& data);

// A version entry's package object for the document, signed by `key` for platform and version.
QByteArray packageJson(const QString& url, const QByteArray& archive, const TestKey& key,
                       const QString& platform, const QString& version);
// A whole update document with one version entry whose packages object holds `packagesJson`.
QByteArray updateDocument(const QString& version, const QByteArray& packagesJson);
