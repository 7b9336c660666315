/*
 * Runs one whole update for a program directory. It takes a lock per directory, settles leftovers,
 * fetches and parses the update document, waits for the running program to end, downloads,
 * verifies, unpacks and installs, then starts the new program and either finishes or rolls back.
 * Each failing step goes through fail(), which logs the reason, sets a user message and asks for
 * the old program to start; cancels go through cancelled(). The m_cancelled flag, set by cancel(),
 * is checked after each long step and passed into the long calls as cancelRequested. Progress
 * reaches the caller through the Observer callbacks, and the result is left in m_message and
 * m_startOldProgram.
 */
#include "updater/UpdateRun.h"

#include "common/HttpRequest.h"
#include "common/InstanceKey.h"
#include "core/config/SettingsStore.h"
#include "core/release/PackageVerifier.h"
#include "core/release/UpdateDocument.h"
#include "core/release/UpdateService.h"
#include "generated/VantrelVersion.h"
#include "platform/SingleInstanceLock.h"
#include "updater/Installer.h"
#include "updater/PackageUnpacker.h"
#include "updater/ProgramLauncher.h"
#include "updater/TrustedKeys.h"
#include "updater/UpdateLog.h"
#include "updater/UpdaterPaths.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {
// This text is appended by fail() and cancelled() only; messages set directly, such as the
// up-to-date or roll-back ones, do not carry it.
const QString nothingChanged = QStringLiteral("\n\n当前版本没有任何改动，可以继续正常使用。");
} // namespace

UpdateRun::UpdateRun(const Options& options, const Observer& observer)
    : m_options(options), m_observer(observer)
{}

void UpdateRun::cancel()
{
    // Only a flag is set here; run() notices it at its next check, or inside a long call through
    // cancelRequested.
    m_cancelled.store(true);
}

// The only caller that passes false is the wait for the program to end, because the old program is
// then still running.
UpdateRun::Outcome UpdateRun::cancelled(const QString& when, bool startOldProgram)
{
    UpdateLog::write(QStringLiteral("cancelled ") + when);
    m_message = QStringLiteral("更新已取消。") + nothingChanged;
    m_startOldProgram = startOldProgram;
    return Outcome::Cancelled;
}

void UpdateRun::enter(Stage stage)
{
    if (m_observer.stage)
        m_observer.stage(stage);
}

UpdateRun::Outcome UpdateRun::fail(const QString& message, const QString& logLine)
{
    UpdateLog::write(QStringLiteral("failed: ") + logLine);
    m_message = message + nothingChanged;
    // Every failure routed through here asks for the old program to be started again.
    m_startOldProgram = true;
    return Outcome::Failed;
}

QString UpdateRun::updaterLockKey(const QString& programDirectory)
{
    // The key is the hex MD5 (32 characters) of a fixed prefix plus the directory path. Two
    // updaters in the same directory therefore compete for one key, while updaters in different
    // directories do not.
    return QString::fromLatin1(
        QCryptographicHash::hash((QStringLiteral("Vantrel updater ") + programDirectory).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex());
}

QString UpdateRun::installedVersion(const QString& programDirectory)
{
    QFile file(programDirectory + QLatin1Char('/') + UpdaterPaths::versionFile);
    if (file.open(QIODevice::ReadOnly)) {
        // At most 64 bytes are read and trimmed; a missing file or invalid text falls back to the
        // compiled-in version.
        const QString text = QString::fromUtf8(file.read(64)).trimmed();
        if (isValidVersion(text))
            return text;
    }
    return QStringLiteral(VANTREL_VERSION);
}

UpdateRun::Outcome UpdateRun::run()
{
    const QString dir = m_options.programDirectory;
    Installer installer(dir);
    // The lambda reads the flag at each call, so the HTTP, verify and unpack calls can stop
    // partway through.
    const auto cancelRequested = [this] { return m_cancelled.load(); };
    UpdateLog::write(QStringLiteral("updater started in %1").arg(dir));

    // One updater per directory: a second one would take the first one's files for leftovers.
    SingleInstanceLock updaterLock;
    // This returns before recovery, so a second updater never touches the first one's files.
    if (!updaterLock.tryAcquire(updaterLockKey(dir))) {
        UpdateLog::write(QStringLiteral("another updater runs in this directory"));
        m_message = QStringLiteral("另一个更新程序正在运行，请等它完成。");
        return Outcome::Failed;
    }

    // Whatever an interrupted run left behind is settled first, in one direction or the other.
    QString error;
    // A recovery that did not complete is only logged, and the run carries on.
    if (!installer.recover(&error))
        UpdateLog::write(QStringLiteral("recovery of an earlier run incomplete: ") + error);

    // 1. The update document.
    enter(Stage::Checking);
    const QString url = SettingsStore::updateUrl();
    const QString installed = installedVersion(dir);
    UpdateLog::write(
        QStringLiteral("installed version %1; update document %2").arg(installed, UpdateLog::safeUrl(url)));
    HttpOutcome documentOutcome;
    HttpOptions documentOptions;
    documentOptions.cancelled = cancelRequested;
    documentOptions.outcome = &documentOutcome;
    documentOptions.maxBodyBytes = UpdateDocument::maxTextBytes;
    const QByteArray documentText = HttpRequest(url, {}, documentOptions);
    if (m_cancelled.load())
        return cancelled(QStringLiteral("while reading the update document"));
    // A body that is too large is reported as such only for status 200 or 0; any other status
    // falls through to the network and HTTP error checks.
    if (documentOutcome.bodyTooLarge && (documentOutcome.status == 200 || documentOutcome.status == 0))
        return fail(UpdateService::documentTooLargeMessage(),
                    QStringLiteral("update document longer than %1 bytes").arg(UpdateDocument::maxTextBytes));
    if (!documentOutcome.ok)
        return fail(QStringLiteral("无法连接更新服务器（%1），请检查网络后重试。").arg(documentOutcome.error),
                    QStringLiteral("update document not received: ") + documentOutcome.error);
    if (documentOutcome.status != 200)
        return fail(
            QStringLiteral("更新服务器返回了错误（HTTP %1），请稍后再试。").arg(documentOutcome.status),
            QStringLiteral("update document: HTTP %1").arg(documentOutcome.status));
    QString formatError;
    const std::optional<UpdateDocument> document = UpdateDocument::parse(documentText, &formatError);
    if (!document)
        return fail(QStringLiteral("更新服务器的回答不是有效的更新信息（%1）。").arg(formatError),
                    QStringLiteral("update document rejected: ") + formatError);

    // A null target means nothing newer applies to the installed version.
    const UpdateVersion* newest = document->updateTarget(installed);
    if (!newest) {
        UpdateLog::write(QStringLiteral("up to date"));
        m_message = QStringLiteral("当前已是最新版本（%1），无需更新。").arg(installed);
        m_startOldProgram = true;
        return Outcome::UpToDate;
    }
    const QString platform = currentPackagePlatform();
    // The platform is checked before value(), so a missing entry never yields a
    // default-constructed package.
    if (!newest->packages.contains(platform))
        return fail(
            QStringLiteral("新版本 %1 暂未提供适用于本系统（%2）的更新包。").arg(newest->version, platform),
            QStringLiteral("version %1 has no package for %2").arg(newest->version, platform));
    const UpdatePackage package = newest->packages.value(platform);
    if (m_observer.version)
        m_observer.version(newest->version);
    UpdateLog::write(QStringLiteral("installing %1 for %2 from %3 (%4 bytes)")
                         .arg(newest->version, platform, UpdateLog::safeUrl(package.url))
                         .arg(package.size));

    // 2. The running program ends first; its lock is then held here until the new one is started,
    //    so that no copy starts from a half-updated directory.
    enter(Stage::Waiting);
    SingleInstanceLock programLock;
    const QString key = instanceKeyFor(dir);
    QElapsedTimer waited;
    waited.start();
    // The lock is polled every 100 ms until it is taken, a cancel arrives, or programEndBoundMs
    // passes; a bound of 5000 ms allows about 50 tries.
    while (!programLock.tryAcquire(key)) {
        if (m_cancelled.load()) {
            // The program is still running: nothing to start again.
            return cancelled(QStringLiteral("while waiting for the program to end"), false);
        }
        if (waited.elapsed() > m_options.programEndBoundMs) {
            UpdateLog::write(
                QStringLiteral("the program did not end within %1 ms").arg(m_options.programEndBoundMs));
            m_message = QStringLiteral("Vantrel 仍在运行，无法更新。请先退出 Vantrel，再重新开始更新。");
            // This outcome does not set m_startOldProgram, because the program has not ended.
            return Outcome::ProgramStillRunning;
        }
        QThread::msleep(100);
    }
    UpdateLog::write(QStringLiteral("the program has ended (waited %1 ms)").arg(waited.elapsed()));

    // 3. Download into the work folder, with the announced size as the limit.
    if (!installer.prepareWorkFolder(&error))
        return fail(QStringLiteral("无法准备更新：%1。").arg(error), QStringLiteral("work folder: ") + error);
    // Every failure from here on calls discard, so the work folder never outlives a failed or
    // cancelled run.
    auto discard = [&installer] { installer.discardWorkFolder(); };

    enter(Stage::Downloading);
    QFile download(installer.downloadPath());
    // NewOnly makes the open fail if the file already exists, rather than writing over it.
    if (!download.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        discard();
        return fail(QStringLiteral("无法在程序目录中保存更新包（没有写入权限？）。"),
                    QStringLiteral("cannot create the download file"));
    }
    bool writeFailed = false;
    HttpOutcome downloadOutcome;
    HttpOptions downloadOptions;
    downloadOptions.cancelled = cancelRequested;
    downloadOptions.outcome = &downloadOutcome;
    // The announced size is the body limit, so a server that sends more than it announced is cut
    // off.
    downloadOptions.maxBodyBytes = package.size;
    downloadOptions.timeoutMs = -1; // large packages on slow lines; a stalled transfer still ends
    // Returning false after a short write stops the transfer instead of downloading the rest for
    // nothing.
    downloadOptions.receiveBody = [&](const char* data, qint64 size) {
        writeFailed = download.write(data, size) != size;
        return !writeFailed;
    };
    // Progress is measured against the announced size, and the size the server reports is ignored.
    downloadOptions.progress = [&](qint64 received, qint64) {
        if (m_observer.progress)
            m_observer.progress(received, package.size);
    };
    HttpRequest(package.url, {}, downloadOptions);
    // The flush happens before close so that a failed final write is still detected. A cancel is
    // checked first, so it wins over a write error.
    const bool flushed = download.flush();
    download.close();
    if (m_cancelled.load()) {
        discard();
        return cancelled(QStringLiteral("during the download"));
    }
    if (writeFailed || !flushed) {
        discard();
        return fail(QStringLiteral("保存更新包失败，磁盘空间可能不足。"),
                    QStringLiteral("writing the download failed"));
    }
    if (!downloadOutcome.ok) {
        discard();
        return fail(QStringLiteral("下载更新包失败（%1），请检查网络后重试。").arg(downloadOutcome.error),
                    QStringLiteral("download failed: ") + downloadOutcome.error);
    }
    if (downloadOutcome.status != 200) {
        discard();
        return fail(
            QStringLiteral("下载更新包失败：服务器返回了错误（HTTP %1）。").arg(downloadOutcome.status),
            QStringLiteral("download: HTTP %1").arg(downloadOutcome.status));
    }
    // After a successful download the bar is shown full, even if the last callback reported less.
    if (m_observer.progress)
        m_observer.progress(package.size, package.size);

    // 4. Size, hash and signature, against the keys that ship with the program.
    enter(Stage::Verifying);
    QString keyNote;
    // The keys are read from the program directory only after the download, so nothing fetched
    // from the network can add a key.
    const QList<QByteArray> keys = TrustedKeys::load(dir, &keyNote);
    UpdateLog::write(QStringLiteral("keys: ") + keyNote);
    const PackageCheck check = verifyPackageFile(installer.downloadPath(), package, platform, newest->version,
                                                 keys, cancelRequested);
    if (m_cancelled.load()) {
        discard();
        return cancelled(QStringLiteral("during the check"));
    }
    if (check != PackageCheck::Ok) {
        discard();
        return fail(QStringLiteral("更新已停止：") + packageCheckMessage(check),
                    QStringLiteral("package refused: check %1").arg(int(check)));
    }
    UpdateLog::write(QStringLiteral("package verified (size, SHA-256, signature)"));

    // 5. Unpack, then replace.
    enter(Stage::Installing);
    const UnpackResult unpacked =
        unpackPackage(installer.downloadPath(), installer.stagingFolder(), {}, cancelRequested);
    // A cancel inside unpackPackage also gives !ok, so the flag decides whether this is reported
    // as a cancel or a failure.
    if (!unpacked.ok) {
        discard();
        if (m_cancelled.load())
            return cancelled(QStringLiteral("while unpacking"));
        return fail(QStringLiteral("更新包无法安装：") + unpacked.error + QStringLiteral("。"),
                    QStringLiteral("unpacking refused: ") + unpacked.error);
    }
    // The archive is removed once its files are in the staging folder, and install works from the
    // list of unpacked files.
    QFile::remove(installer.downloadPath());
    if (!installer.install(unpacked.files, &error)) {
        discard();
        return fail(QStringLiteral("安装新版本失败：") + error + QStringLiteral("。"),
                    QStringLiteral("install failed: ") + error);
    }
    UpdateLog::write(
        QStringLiteral("installed %1 files of version %2").arg(unpacked.files.size()).arg(newest->version));

    // 6. Start the new program; the old files go once it runs, and come back if it cannot.
    enter(Stage::Starting);
    // The program lock is released just before the start so that the new program can take it. It
    // is then watched for startWatchMs.
    programLock.release();
    const QString program = dir + QLatin1Char('/') + UpdaterPaths::mainProgram;
    if (ProgramLauncher::startAndWatch(program, dir, m_options.startWatchMs) ==
        ProgramLauncher::Start::Running) {
        // finish runs only when startAndWatch returns Running.
        installer.finish();
        UpdateLog::write(QStringLiteral("version %1 started; old files removed").arg(newest->version));
        m_message = QStringLiteral("已更新到 %1。").arg(newest->version);
        return Outcome::Updated;
    }
    UpdateLog::write(QStringLiteral("version %1 did not start; rolling back").arg(newest->version));
    // When the roll-back fails, the message is set directly: it carries no "nothing changed" text,
    // and m_startOldProgram is not set here.
    if (!installer.rollBack(&error)) {
        UpdateLog::write(QStringLiteral("roll-back incomplete: ") + error);
        m_message = QStringLiteral("新版本无法启动，恢复旧版本时出错（%1）。请重新运行更新程序。").arg(error);
        return Outcome::Failed;
    }
    return fail(QStringLiteral("新版本 %1 无法启动，已恢复为原来的版本。").arg(newest->version),
                QStringLiteral("version %1 did not start; old version restored").arg(newest->version));
}
