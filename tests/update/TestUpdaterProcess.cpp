// The updater as a real process in a program directory of its own, against a real local HTTP server,
// with small stand-in programs in place of the GUI program.
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "core/release/UpdateDocument.h"
#include "tests/support/TestHttpServer.h"
#include "tests/update/UpdateTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <signal.h>

namespace {
using Files = QMap<QString, QByteArray>;

// The parent folders are created first. Permissions are set only when a non-empty set is given, so
// data files keep the default mode. An ASSERT here returns from this helper only, not from the
// calling test.
void writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

// Octal 0755: the owner reads, writes and runs; group and others read and run.
const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Every file below root (relative path -> bytes), links not followed, skipping the given names.
Files filesBelow(const QString& root, const QStringList& skip = {})
{
    Files files;
    // Hidden files are included, so the .vantrel-update work folder and its contents show up in
    // every snapshot.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (!skip.contains(relative))
            files.insert(relative, readFileBytes(path));
    }
    return files;
}

// A ustar archive by hand whose only entry claims to be 600 MiB, with a few bytes of data after it.
QByteArray tarWithHugeEntry()
{
    QByteArray header(512, '\0');
    auto put = [&header](int offset, const QByteArray& text) { header.replace(offset, text.size(), text); };
    // Each field is written at its ustar offset: name, mode, uid and gid as octal text.
    put(0, "vantrel");
    put(100, "0000755");
    put(108, "0000000");
    put(116, "0000000");
    // The size field: 600 << 20 = 629,145,600 bytes, written as octal and padded to 11 digits.
    put(124, QByteArray::number(qint64(600) << 20, 8).rightJustified(11, '0'));
    put(136, "00000000000");
    // Type '0' marks a regular file. The magic "ustar" with its NUL and the version "00" fill 8
    // bytes.
    put(156, "0");
    put(257, QByteArray("ustar\0"
                        "00",
                        8));
    // ustar sums the header with the checksum field counted as eight spaces, so the field is
    // blanked before summing.
    header.replace(148, 8, QByteArray(8, ' '));
    int sum = 0;
    for (const char c : header)
        sum += static_cast<unsigned char>(c);
    // The sum is written as six octal digits, then a NUL and a space.
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    // Only 4096 bytes follow, far short of the size the header claims.
    return header + QByteArray(4096, 'x');
}

// Each test gets a temporary root holding the program directory, a local server, and a fresh
// signing key whose public PEM sits beside the program. It also holds the old, new and data file
// sets used as expected snapshots. /update.json answers with document, or with 404 once
// documentAvailable is turned off.
class UpdaterProcess : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString dir;
    TestHttpServer server;
    TestKey key = TestKey::generate();
    Files oldFiles;
    Files newFiles;
    Files dataFiles;
    // The kill test turns this off so that later updater runs cannot fetch a document and can only
    // settle what is on disk.
    std::atomic<bool> documentAvailable{true};
    QByteArray document;
    // Guards document: the server's handler and every test that rewrites document take it.
    QMutex documentMutex;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.filePath(QStringLiteral("program"));
        // UPDATER_BINARY is copied in as "update" in both sets, so the program directory holds the
        // updater that is run, and the package ships it too.
        const QByteArray updater = readFileBytes(QStringLiteral(UPDATER_BINARY));
        ASSERT_FALSE(updater.isEmpty());
        oldFiles = {{QStringLiteral("vantrel"), readFileBytes(QStringLiteral(STANDIN_OLD))},
                    {QStringLiteral("update"), updater},
                    {QStringLiteral("version.txt"), "1.1.0\n"},
                    {QStringLiteral("README.txt"), "old readme\n"}};
        newFiles = {{QStringLiteral("vantrel"), readFileBytes(QStringLiteral(STANDIN_NEW))},
                    {QStringLiteral("update"), updater},
                    {QStringLiteral("version.txt"), "1.2.0\n"},
                    {QStringLiteral("README.txt"), "new readme\n"},
                    {QStringLiteral("lib/helper.txt"), "a file the old version did not have\n"}};
        // The URL carries a query token; expectLogHasNoSecrets checks that the token never reaches
        // the update log.
        const QString url = server.baseUrl() + QStringLiteral("/update.json?token=secret123");
        // conf.ini holds the version, UpdateUrl and a push section with its own key. The data file
        // uses an explicit length of 14 because its bytes include a NUL, which would otherwise end
        // the literal early.
        dataFiles = {
            {QStringLiteral("conf.ini"),
             CodePage::fromUnicode(
                 QStringLiteral(
                     "[软件设置]\r\nVersion=1.1.0\r\nUpdateUrl=%1\r\n[微信推送]\r\n接口=https://push.example/"
                     "send?key=SECRETKEY\r\n")
                     .arg(url))},
            {QStringLiteral("grss.ini"),
             CodePage::fromUnicode(QStringLiteral("[赛事一]\r\n比赛名称=赛事一\r\n"))},
            {QStringLiteral("grss/赛事一.txt"), QByteArray("\x00\x01\xff binary \r\n", 14)},
        };
        server.serveHandler(QStringLiteral("/update.json"), [this](const TestHttpServer::Request&) {
            TestHttpServer::Response response;
            QMutexLocker locker(&documentMutex);
            // Status and body are chosen under the mutex, so a request never sees a document that
            // is only half replaced.
            response.status = documentAvailable ? 200 : 404;
            response.body = documentAvailable ? document : QByteArray("not found");
            return response;
        });
        makeProgramDirectory();
    }

    void makeProgramDirectory()
    {
        // The directory is removed and rebuilt, so every refusal case and every kill round starts
        // from the same old install.
        QDir(dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir));
        for (auto it = oldFiles.cbegin(); it != oldFiles.cend(); ++it)
            writeFile(dir + QLatin1Char('/') + it.key(), it.value(), executable);
        writeFile(dir + QStringLiteral("/update-key.pem"), key.publicPem);
        ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/Data")));
        // Data is made owner-only, 0700.
        QFile::setPermissions(dir + QStringLiteral("/Data"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (auto it = dataFiles.cbegin(); it != dataFiles.cend(); ++it)
            writeFile(dir + QStringLiteral("/Data/") + it.key(), it.value());
    }

    QByteArray newArchive() const
    {
        QList<TestEntry> entries;
        // The main program last, as packages put it.
        for (auto it = newFiles.cbegin(); it != newFiles.cend(); ++it) {
            if (it.key() != QStringLiteral("vantrel"))
                entries.append(TestEntry::file(it.key(), it.value(), 0755));
        }
        entries.append(
            TestEntry::file(QStringLiteral("vantrel"), newFiles.value(QStringLiteral("vantrel")), 0755));
        return makeTarGz(entries);
    }

    // Serves `served` as the package while the document describes `described` signed by `signer`.
    void servePackage(const QByteArray& described, const QByteArray& served, const TestKey& signer,
                      const QString& version = QStringLiteral("1.2.0"))
    {
        // The package path always serves served. When it differs from described, what the document
        // announces and what arrives disagree.
        server.serveBody(QStringLiteral("/package.tar.gz"), served);
        QMutexLocker locker(&documentMutex);
        document = updateDocument(version, packageJson(server.baseUrl() + QStringLiteral("/package.tar.gz"),
                                                       described, signer, currentPackagePlatform(), version));
    }

    QStringList updaterArguments(int stepPauseMs = 0) const
    {
        // --unattended is always passed. The step pause is added only when positive, and only the
        // kill test uses it to widen the gaps between steps.
        QStringList arguments{QStringLiteral("--unattended")};
        if (stepPauseMs > 0)
            arguments.append(QStringLiteral("--step-pause-ms=%1").arg(stepPauseMs));
        return arguments;
    }

    int runUpdater(QString* output = nullptr)
    {
        QProcess updater;
        updater.setProcessChannelMode(QProcess::MergedChannels);
        updater.start(dir + QStringLiteral("/update"), updaterArguments());
        // This waits up to 60 seconds. A crash or kill returns -1 instead of an exit code. The
        // tests read 0 as installed, 1 as refused or failed, and 10 as nothing newer.
        EXPECT_TRUE(updater.waitForFinished(60'000));
        if (output)
            *output = QString::fromLocal8Bit(updater.readAll());
        return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -1;
    }

    Files programFiles() const
    {
        // started.log is written by the programs as they start, and update-key.pem by the tests;
        // neither set lists them. Files under Data/ are dropped so that userData() compares them
        // apart. Work folder files are kept, so a leftover one makes a comparison fail.
        Files files = filesBelow(dir, {QStringLiteral("started.log"), QStringLiteral("update-key.pem")});
        for (auto it = files.begin(); it != files.end();) {
            if (it.key().startsWith(QStringLiteral("Data/")))
                it = files.erase(it);
            else
                ++it;
        }
        return files;
    }

    Files userData() const
    {
        // update.log is written by the updater, so it is not part of the user's data.
        return filesBelow(dir + QStringLiteral("/Data"), {QStringLiteral("update.log")});
    }

    QStringList starts() const
    {
        // One entry per non-empty line of started.log; waitForStart looks for a version among
        // them.
        return QString::fromLatin1(readFileBytes(dir + QStringLiteral("/started.log")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool waitForStart(const QString& version)
    {
        return QTest::qWaitFor([&] { return starts().contains(version); }, 10'000);
    }

    void expectLogHasNoSecrets()
    {
        // The log must exist and carry neither the URL's token nor the push section's key or host.
        const QByteArray log = readFileBytes(dir + QStringLiteral("/Data/update.log"));
        EXPECT_FALSE(log.isEmpty());
        EXPECT_FALSE(log.contains("secret123")) << log.constData();
        EXPECT_FALSE(log.contains("SECRETKEY")) << log.constData();
        EXPECT_FALSE(log.contains("push.example")) << log.constData();
    }
};
} // namespace

TEST_F(UpdaterProcess, GoodPackageInstallsAndTheNewVersionStartsWithDataUnchanged)
{
    const QByteArray archive = newArchive();
    servePackage(archive, archive, key);
    QString output;
    EXPECT_EQ(runUpdater(&output), 0) << output.toStdString();
    ASSERT_TRUE(waitForStart(QStringLiteral("1.2.0"))) << output.toStdString();
    // The new set includes lib/helper.txt, which the old install lacked, so files new in a package
    // are added.
    EXPECT_EQ(programFiles(), newFiles);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/vantrel")).isExecutable());
    EXPECT_EQ(userData(), dataFiles);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/.vantrel-update")));
    expectLogHasNoSecrets();

    // Run again: nothing newer than the installed 1.2.0, nothing changes, the program starts.
    EXPECT_EQ(runUpdater(&output), 10) << output.toStdString();
    EXPECT_EQ(programFiles(), newFiles);
    EXPECT_TRUE(QTest::qWaitFor([&] { return starts().size() == 2; }, 10'000));
}

struct RefusalCase
{
    const char* name;
    std::function<void(UpdaterProcess&)> serve;
};

TEST_F(UpdaterProcess, RefusedPackagesLeaveTheOldProgramWhole)
{
    const TestKey otherKey = TestKey::generate();
    const QByteArray good = newArchive();
    // Each hostile archive ends with the real new main program, so only the extra entry can be the
    // reason for a refusal.
    auto hostile = [this](const QList<TestEntry>& extra) {
        QList<TestEntry> entries = extra;
        entries.append(
            TestEntry::file(QStringLiteral("vantrel"), newFiles.value(QStringLiteral("vantrel")), 0755));
        return makeTarGz(entries);
    };
    const QList<std::pair<const char*, std::function<void()>>> cases = {
        {"wrong hash", [&] { servePackage(good, QByteArray(good).replace(100, 1, "\x7f"), key); }},
        {"bad signature",
         [&] {
             servePackage(good, good, key);
             QMutexLocker locker(&documentMutex);
             // 14 is the length of the "signature": " prefix. One bit of byte 10 of the decoded
             // signature is flipped and the result re-encoded, so the document stays well formed.
             const qsizetype start = document.indexOf("\"signature\": \"") + 14;
             const qsizetype end = document.indexOf('"', start);
             QByteArray signature = QByteArray::fromBase64(document.mid(start, end - start));
             signature[10] = char(signature[10] ^ 0x01);
             document.replace(start, end - start, signature.toBase64());
         }},
        {"signature from another key", [&] { servePackage(good, good, otherKey); }},
        {"truncated download", [&] { servePackage(good, good.left(good.size() - 100), key); }},
        {"path traversal",
         [&] {
             const QByteArray bad = hostile({TestEntry::file(QStringLiteral("../escaped.txt"), "evil")});
             servePackage(bad, bad, key);
         }},
        {"absolute path",
         [&] {
             const QByteArray bad =
                 hostile({TestEntry::file(root.filePath(QStringLiteral("absolute.txt")), "evil")});
             servePackage(bad, bad, key);
         }},
        {"symlink out",
         [&] {
             // A symlink named escape pointing two levels up, out of the program directory.
             const QByteArray bad = hostile(
                 {TestEntry::other(TestEntry::Symlink, QStringLiteral("escape"), QStringLiteral("../.."))});
             servePackage(bad, bad, key);
         }},
        {"huge entry",
         [&] {
             const QByteArray bad = tarWithHugeEntry();
             servePackage(bad, bad, key);
         }},
        {"the user's data",
         [&] {
             // An entry that would overwrite the user's conf.ini.
             const QByteArray bad = hostile({TestEntry::file(QStringLiteral("Data/conf.ini"), "evil")});
             servePackage(bad, bad, key);
         }},
    };
    for (const auto& [name, serve] : cases) {
        SCOPED_TRACE(name);
        makeProgramDirectory();
        serve();
        QString output;
        EXPECT_EQ(runUpdater(&output), 1) << output.toStdString();
        // Exit 1 with the message saying the current version was left unchanged.
        EXPECT_TRUE(output.contains(QStringLiteral("当前版本没有任何改动"))) << output.toStdString();
        EXPECT_EQ(programFiles(), oldFiles);
        EXPECT_EQ(userData(), dataFiles);
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/.vantrel-update")));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("escaped.txt"))));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("absolute.txt"))));
        // The old program runs as before: the updater starts it again.
        EXPECT_TRUE(waitForStart(QStringLiteral("1.1.0")));
        // 1.2.0 must never have started, so no refused file ever ran.
        EXPECT_FALSE(starts().contains(QStringLiteral("1.2.0")));
        expectLogHasNoSecrets();
    }
}

TEST_F(UpdaterProcess, NewVersionThatCannotStartIsRolledBack)
{
    // The new main program cannot start, so the updater must restore the old files.
    newFiles[QStringLiteral("vantrel")] = readFileBytes(QStringLiteral(STANDIN_BROKEN));
    const QByteArray archive = newArchive();
    servePackage(archive, archive, key);
    QString output;
    EXPECT_EQ(runUpdater(&output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("已恢复为原来的版本"))) << output.toStdString();
    EXPECT_TRUE(waitForStart(QStringLiteral("1.1.0")));
    // The order shows the broken version was tried first and the old one started after the
    // restore.
    EXPECT_EQ(starts(), (QStringList{QStringLiteral("1.2.0-broken"), QStringLiteral("1.1.0")}));
    EXPECT_EQ(programFiles(), oldFiles);
    EXPECT_EQ(userData(), dataFiles);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/.vantrel-update")));
}

TEST_F(UpdaterProcess, WaitsForTheRunningProgramToEndThenProceeds)
{
    const QByteArray archive = newArchive();
    servePackage(archive, archive, key);
    QProcess running;
    running.start(dir + QStringLiteral("/vantrel"), {QStringLiteral("--hold")});
    QByteArray said;
    // Output is gathered across reads until "held" appears, so the program is known to be running
    // before the updater starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (said += running.readAll()).contains("held"); }, 5000))
        << said.constData();

    QProcess updater;
    updater.setProcessChannelMode(QProcess::MergedChannels);
    updater.start(dir + QStringLiteral("/update"), updaterArguments());
    ASSERT_TRUE(updater.waitForStarted(5000));
    // While the program runs, the updater waits and changes nothing.
    EXPECT_FALSE(updater.waitForFinished(2000));
    EXPECT_EQ(programFiles(), oldFiles);

    // Once the program is killed, the wait must end by itself; the log records when it did.
    running.kill();
    ASSERT_TRUE(running.waitForFinished(5000));
    ASSERT_TRUE(updater.waitForFinished(30'000));
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAll().constData();
    EXPECT_TRUE(waitForStart(QStringLiteral("1.2.0")));
    EXPECT_EQ(programFiles(), newFiles);
    EXPECT_EQ(userData(), dataFiles);
    const QByteArray log = readFileBytes(dir + QStringLiteral("/Data/update.log"));
    EXPECT_TRUE(log.contains("the program has ended")) << log.constData();
}

// SIGKILL at random moments of unpacking and replacing: the directory always holds whole files of the
// old or the new version, its program starts as one of them, and the next updater run settles it to
// exactly that version.
TEST_F(UpdaterProcess, KilledDuringReplacementLeavesTheOldOrTheNewVersion)
{
    // 30 rounds. The 15 ms pause between the updater's steps gives the random kill moment room to
    // land inside the replacement.
    constexpr int killCount = 30;
    constexpr int pauseBetweenStepsMs = 15;
    const QByteArray archive = newArchive();
    // A fixed seed, so the kill moments repeat from run to run.
    QRandomGenerator random(20261213);
    int startedOld = 0;
    int startedNew = 0;
    int mixed = 0;         // kills that left some files old and some new
    int recoveryKills = 0; // recoveries that were killed as well
    for (int kill = 0; kill < killCount; ++kill) {
        SCOPED_TRACE(kill);
        makeProgramDirectory();
        documentAvailable = true;
        servePackage(archive, archive, key);

        QProcess updater;
        updater.start(dir + QStringLiteral("/update"), updaterArguments(pauseBetweenStepsMs));
        ASSERT_TRUE(updater.waitForStarted(5000));
        // Waiting for the staging folder ensures the kill comes after unpacking has begun.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QFileInfo::exists(dir + QStringLiteral("/.vantrel-update/staging")); }, 10'000));
        // Up to the whole replacement: the journal and six renames, one pause each.
        QThread::usleep(random.bounded(pauseBetweenStepsMs * 8 * 1000));
        ::kill(pid_t(updater.processId()), SIGKILL);
        ASSERT_TRUE(updater.waitForFinished(5000));

        // Every file is whole: the old or the new one, or absent where one version has none.
        const Files now = programFiles();
        bool allOld = true;
        bool allNew = true;
        // The union of both sets' paths. "(absent)" stands in for a missing file on each side, so
        // a file only one version has is compared too.
        for (const QString& path : QSet<QString>(oldFiles.keyBegin(), oldFiles.keyEnd()) +
                                       QSet<QString>(newFiles.keyBegin(), newFiles.keyEnd())) {
            allOld = allOld && now.value(path, "(absent)") == oldFiles.value(path, "(absent)");
            allNew = allNew && now.value(path, "(absent)") == newFiles.value(path, "(absent)");
        }
        // Mixed states are counted, not failed: each file must still be whole, which the loop
        // below checks.
        mixed += !allOld && !allNew;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (it.key().startsWith(QStringLiteral(".vantrel-update/")))
                continue;
            EXPECT_TRUE(it.value() == oldFiles.value(it.key(), "(absent)") ||
                        it.value() == newFiles.value(it.key(), "(absent)"))
                << it.key().toStdString();
        }
        // The program starts, as one of the two versions.
        QProcess program;
        // Run without --hold, the program prints its version and exits.
        program.start(dir + QStringLiteral("/vantrel"));
        ASSERT_TRUE(program.waitForFinished(10'000));
        const QString version = QString::fromLatin1(program.readAllStandardOutput()).trimmed();
        ASSERT_TRUE(version == QStringLiteral("1.1.0") || version == QStringLiteral("1.2.0"))
            << version.toStdString();
        (version == QStringLiteral("1.1.0") ? startedOld : startedNew)++;

        // The next run (the service unreachable this time) settles the directory to that version; every
        // other time that run is killed too, in the middle of its recovery, and leaves whole files of
        // the same version.
        documentAvailable = false;
        // On odd rounds with a work folder left, a recovery run is killed as well, at a random
        // moment within the same bound.
        if (kill % 2 == 1 && QFileInfo::exists(dir + QStringLiteral("/.vantrel-update"))) {
            QProcess recovery;
            recovery.start(dir + QStringLiteral("/update"), updaterArguments(pauseBetweenStepsMs));
            ASSERT_TRUE(recovery.waitForStarted(5000));
            QThread::usleep(random.bounded(pauseBetweenStepsMs * 8 * 1000));
            ::kill(pid_t(recovery.processId()), SIGKILL);
            ASSERT_TRUE(recovery.waitForFinished(5000));
            const Files afterRecoveryKill = programFiles();
            for (auto it = afterRecoveryKill.cbegin(); it != afterRecoveryKill.cend(); ++it) {
                if (it.key().startsWith(QStringLiteral(".vantrel-update/")))
                    continue;
                EXPECT_TRUE(it.value() == oldFiles.value(it.key(), "(absent)") ||
                            it.value() == newFiles.value(it.key(), "(absent)"))
                    << it.key().toStdString();
            }
            // Even a killed recovery keeps the main program at the version that started.
            EXPECT_EQ(
                afterRecoveryKill.value(QStringLiteral("vantrel")),
                (version == QStringLiteral("1.1.0") ? oldFiles : newFiles).value(QStringLiteral("vantrel")));
            ++recoveryKills;
        }
        QString output;
        // The run exits with 1 since the document is not available. The files must equal exactly
        // the set of the version that started, with no work folder left.
        EXPECT_EQ(runUpdater(&output), 1) << output.toStdString();
        EXPECT_EQ(programFiles(), version == QStringLiteral("1.1.0") ? oldFiles : newFiles);
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/.vantrel-update")));
        EXPECT_EQ(userData(), dataFiles);
    }
    // The counts are printed as a summary only. No expectation rests on them, since the random
    // timing decides how the kills fall.
    std::printf(
        "after %d kills: the old version started %d times, the new one %d times; %d kills fell between "
        "two renames; %d recoveries killed too\n",
        killCount, startedOld, startedNew, mixed, recoveryKills);
}

// scripts/make-package, with the openssl tool and a key it made, builds a package that the updater
// installs; a package signed with a key that the program does not trust is refused.
TEST_F(UpdaterProcess, PackagesFromTheScriptInstall)
{
    const QString build = root.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(build));
    // The build folder holds only the main program and the updater, so the package built from it
    // lacks README.txt and lib/helper.txt.
    writeFile(build + QStringLiteral("/vantrel"), newFiles.value(QStringLiteral("vantrel")), executable);
    writeFile(build + QStringLiteral("/update"), newFiles.value(QStringLiteral("update")), executable);
    const QString privateKey = root.filePath(QStringLiteral("release.pem"));
    const QString publicKey = root.filePath(QStringLiteral("release.pub.pem"));
    // An ed25519 key pair made with the openssl tool; its public half goes beside the program
    // later.
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                 QStringLiteral("ed25519"), QStringLiteral("-out"), privateKey}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("pkey"), QStringLiteral("-in"), privateKey,
                                 QStringLiteral("-pubout"), QStringLiteral("-out"), publicKey}),
              0);

    const QString packagePath = root.filePath(QStringLiteral("package.tar.gz"));
    QProcess script;
    script.start(QStringLiteral("python3"),
                 {QStringLiteral(MAKE_PACKAGE_SCRIPT), QStringLiteral("--key"), privateKey,
                  QStringLiteral("--version"), QStringLiteral("1.2.0"), QStringLiteral("--url"),
                  server.baseUrl() + QStringLiteral("/package.tar.gz"), QStringLiteral("--build-dir"), build,
                  QStringLiteral("--platform"), currentPackagePlatform(), QStringLiteral("--out"),
                  packagePath});
    ASSERT_TRUE(script.waitForFinished(30'000));
    // The script's standard output is the package entry, used as the document's packages member.
    const QByteArray entry = script.readAllStandardOutput();
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();
    server.serveFile(QStringLiteral("/package.tar.gz"), packagePath);
    {
        QMutexLocker locker(&documentMutex);
        document = updateDocument(QStringLiteral("1.2.0"), entry);
    }

    // Signed by a key the program does not know: refused.
    QString output;
    // The key beside the program is still the fixture's own, so the script's signature must be
    // refused with the invalid-signature message.
    EXPECT_EQ(runUpdater(&output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("签名无效"))) << output.toStdString();
    EXPECT_EQ(programFiles(), oldFiles);

    // With its public key beside the program: installed, version file included.
    writeFile(dir + QStringLiteral("/update-key.pem"), readFileBytes(publicKey));
    EXPECT_EQ(runUpdater(&output), 0) << output.toStdString();
    EXPECT_TRUE(waitForStart(QStringLiteral("1.2.0")));
    Files expected = newFiles;
    expected.remove(QStringLiteral("README.txt"));
    expected.remove(QStringLiteral("lib/helper.txt"));
    expected.insert(QStringLiteral("README.txt"),
                    oldFiles.value(QStringLiteral("README.txt"))); // not in the package
    // version.txt is not in the build folder yet has the new text, so the script packs it from
    // --version. The old README stays because files missing from a package are left in place.
    EXPECT_EQ(programFiles(), expected);
    EXPECT_EQ(userData(), dataFiles);
}

// Started by hand while the program runs and with nothing to install: no second copy is started.
TEST_F(UpdaterProcess, NothingNewWhileTheProgramRunsStartsNoSecondCopy)
{
    {
        QMutexLocker locker(&documentMutex);
        // The document lists 1.1.0, equal to the installed version, and has no packages.
        document = updateDocument(QStringLiteral("1.1.0"), "{}");
    }
    QProcess running;
    running.start(dir + QStringLiteral("/vantrel"), {QStringLiteral("--hold")});
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (said += running.readAll()).contains("held"); }, 5000));
    QString output;
    EXPECT_EQ(runUpdater(&output), 10) << output.toStdString();
    QTest::qWait(500); // time for a wrongly started copy to show up in the log
    // Only the first start is logged: with nothing to install, the updater leaves the running copy
    // alone and starts no other.
    EXPECT_EQ(starts(), QStringList{QStringLiteral("1.1.0")});
    running.kill();
    running.waitForFinished(5000);

    // Once it has ended, the same run starts it again.
    EXPECT_EQ(runUpdater(&output), 10) << output.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return starts().size() == 2; }, 10'000));
}
