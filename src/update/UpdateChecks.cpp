#include "update/UpdateChecks.h"

#include "common/UiThread.h"
#include "common/Worker.h"
#include "core/push/PushClient.h"

#include <QThread>

namespace {

QString versionSuffix(const UpdateService& service)
{
    return QStringLiteral(" Ver:") + service.currentVersion();
}

UpdateMessage checkFailedMessage(const UpdateService& service, const QString& error)
{
    return {UpdateMessageKind::Error, QStringLiteral("版本检查失败") + versionSuffix(service), error,
            UpdateMessageOwner::MainWindow};
}

UpdateMessage emptyListMessage(const UpdateService& service)
{
    return {UpdateMessageKind::Error, QStringLiteral("检测更新失败") + versionSuffix(service),
            QStringLiteral("获取版本列表失败"), UpdateMessageOwner::None};
}

UpdateMessage mandatoryUpdateMessage(const UpdateService& service, const QString& versions)
{
    return {UpdateMessageKind::Success, QStringLiteral("新版本更新提示！"),
            QStringLiteral("当前版本：") + service.currentVersion() + QStringLiteral("\r\n") + versions +
                QStringLiteral("请更新到最新版本进行使用！关闭窗口自动更新！"),
            UpdateMessageOwner::MainWindow};
}

UpdateMessage optionalUpdateQuestion(const UpdateService& service, const QString& versions)
{
    return {UpdateMessageKind::Question, QStringLiteral("新版本更新提示！"),
            QStringLiteral("当前版本：") + service.currentVersion() + QStringLiteral("\r\n") + versions +
                QStringLiteral("是否更新到最新版？"),
            UpdateMessageOwner::MainWindow};
}

UpdateMessage unknownTypeMessage(const UpdateService& service, const VersionCheck& check)
{
    return {
        UpdateMessageKind::Error, QStringLiteral("无法识别的更新类型") + versionSuffix(service),
        QStringLiteral("更新服务器为新版本 %1 给出的更新类型无法识别（应为 0 或 1），因此不会更新。当前版本 "
                       "%2 可以继续使用；如果一直出现此提示，请联系软件作者。")
            .arg(check.versions.first().version, service.currentVersion()),
        UpdateMessageOwner::MainWindow};
}

UpdateMessage noPackageMessage(const UpdateService& service, const VersionCheck& check)
{
    return {UpdateMessageKind::Error, QStringLiteral("无法自动更新") + versionSuffix(service),
            QStringLiteral("新版本 %1 暂未提供适用于本系统（%2）的更新包，无法自动更新。当前版本 %3 "
                           "可以继续使用。")
                .arg(check.updateTarget, service.platform(), service.currentVersion()),
            UpdateMessageOwner::MainWindow};
}

enum class CheckOrigin
{
    Worker, // the start-up or background check: auto-update applies, explanations are told once a run
    Click,  // the manual check: auto-update does not apply, every explanation is shown
};

// What the checks do once a new version is known (the version list is not empty). Returns true when
// the updater was started.
bool offerUpdate(const UpdateService& service, UpdateCheckHost& host, const VersionCheck& check,
                 CheckOrigin origin)
{
    const bool click = origin == CheckOrigin::Click;
    const bool autoUpdate = !click && host.autoUpdateOn();
    // Why nothing is installed: shown on every click, from the workers once a run.
    const auto tell = [&](const UpdateMessage& message) {
        if (click || host.firstTimeToTell(message))
            host.showMessage(message);
    };
    const int type = check.versions.first().updateType;
    if (type != 0 && type != 1) {
        tell(unknownTypeMessage(service, check));
        return false;
    }
    // The updater would find nothing to install here: say so before the program would end for it.
    const bool installable = check.updateTargetHasPackage;
    const QString text = versionText(check.versions);
    if (type == 1) {
        if (!installable) {
            tell(noPackageMessage(service, check));
            return false;
        }
        if (click) {
            // Not shown (the program is ending meanwhile): the user was told nothing, so nothing starts.
            if (host.showMessage(mandatoryUpdateMessage(service, text)) < 0)
                return false;
        } else if (autoUpdate) {
            host.showMessage(mandatoryUpdateMessage(service, text));
            if (updateCheckStopRequested())
                return false;
        }
        host.launchUpdater();
        return true;
    }
    if (autoUpdate) {
        if (!installable) {
            tell(noPackageMessage(service, check));
            return false;
        }
        host.launchUpdater();
        return true;
    }
    const int answer = host.showMessage(optionalUpdateQuestion(service, text));
    // A worker asked to stop while the question was open: the program is ending, so neither answer.
    if (updateCheckStopRequested())
        return false;
    if (answer != 1) {
        host.markUpdateDeclined();
        return false;
    }
    // The user asked for this update, so the explanation follows every time.
    if (!installable) {
        host.showMessage(noPackageMessage(service, check));
        return false;
    }
    host.launchUpdater();
    return true;
}

// The new-version notice to the user's push endpoint, when it is switched on and an endpoint is saved.
void pushNewVersionNotice(const UpdateService& service, UpdateCheckHost& host, const QString& versions)
{
    const QString endpoint = host.pushEndpoint();
    if (endpoint.isEmpty() || !host.newVersionPushOn())
        return;
    const bool sent =
        PushClient::send(endpoint, QStringLiteral("【Vantrel】新版本通知"),
                         QStringLiteral("【新版本通知】\r\n当前版本：") + service.currentVersion() +
                             QStringLiteral("\r\n【更新内容】") + versions);
    if (!sent && !updateCheckStopRequested())
        host.showErrorNotice(QStringLiteral("错误"),
                             QStringLiteral("微信推送失败-新版本提示，请检查接口是否正确！"));
}

} // namespace

bool UpdateCheckHost::firstTimeToTell(const UpdateMessage& message)
{
    QMutexLocker lock(&m_toldMutex);
    const QString key = message.heading + QLatin1Char('\n') + message.body;
    if (m_told.contains(key))
        return false;
    m_told.insert(key);
    return true;
}

bool updateCheckStopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

QString refreshAnnouncement(const UpdateService& service, UpdateCheckHost& host)
{
    const Announcement announcement = service.fetchAnnouncement(announcementName, service.currentVersion());
    if (announcement.success)
        return announcement.text;
    if (!updateCheckStopRequested()) {
        host.showMessage({UpdateMessageKind::Error, QStringLiteral("公告获取失败") + versionSuffix(service),
                          announcement.errorMessage, UpdateMessageOwner::MainWindow});
    }
    return announcement.errorMessage;
}

StartupCheckOutcome startupUpdateCheck(const UpdateService& service, UpdateCheckHost& host)
{
    const VersionCheck check = service.checkVersion();
    if (updateCheckStopRequested())
        return StartupCheckOutcome::Failed;
    if (!check.success) {
        host.showMessage(checkFailedMessage(service, check.errorMessage));
        return StartupCheckOutcome::Failed;
    }
    if (!check.hasNewVersion) {
        const QString announcement = refreshAnnouncement(service, host);
        if (updateCheckStopRequested())
            return StartupCheckOutcome::Failed;
        host.setAnnouncementText(announcement);
        return StartupCheckOutcome::Completed;
    }
    if (check.versions.isEmpty()) {
        host.showMessage(emptyListMessage(service));
        return StartupCheckOutcome::Failed;
    }
    if (offerUpdate(service, host, check, CheckOrigin::Worker))
        return StartupCheckOutcome::EndingProgram;
    return updateCheckStopRequested() ? StartupCheckOutcome::Failed : StartupCheckOutcome::Completed;
}

void reportManualCheck(const VersionCheck& check, const UpdateService& service, UpdateCheckHost& host)
{
    if (!check.success && check.errorMessage.isEmpty())
        return; // the program is quitting
    if (!check.success) {
        host.showMessage(checkFailedMessage(service, check.errorMessage));
        return;
    }
    if (!check.hasNewVersion) {
        host.showMessage({UpdateMessageKind::Success, QStringLiteral("软件为最新版本！"),
                          QStringLiteral("无更新内容！"), UpdateMessageOwner::MainWindow});
        return;
    }
    if (check.versions.isEmpty()) {
        host.showMessage(emptyListMessage(service));
        return;
    }
    offerUpdate(service, host, check, CheckOrigin::Click);
}

bool backgroundUpdateCheck(const VersionCheck& check, const UpdateService& service, UpdateCheckHost& host,
                           bool* announcementShown)
{
    if (announcementShown)
        *announcementShown = false;
    if (!check.success) {
        host.showMessage(checkFailedMessage(service, check.errorMessage));
        return false;
    }
    if (!check.hasNewVersion) {
        const QString announcement = refreshAnnouncement(service, host);
        if (updateCheckStopRequested())
            return false;
        host.setAnnouncementText(announcement);
        if (announcementShown)
            *announcementShown = true;
        return false;
    }
    if (check.versions.isEmpty()) {
        host.showMessage(emptyListMessage(service));
        return false;
    }
    pushNewVersionNotice(service, host, versionText(check.versions));
    if (updateCheckStopRequested())
        return false;
    return offerUpdate(service, host, check, CheckOrigin::Worker);
}

bool backgroundUpdateCheck(const UpdateService& service, UpdateCheckHost& host)
{
    const VersionCheck check = service.checkVersion();
    if (updateCheckStopRequested())
        return false;
    return backgroundUpdateCheck(check, service, host);
}

void runBackgroundUpdateWorker(const UpdateService& service, UpdateCheckHost& host, int pauseMs)
{
    for (;;) {
        // Blocks until the pause is over or the worker is asked to stop; nothing wakes it meanwhile.
        if (!Worker::pause(pauseMs))
            return;
        // The document says whether this cycle checks. A cycle that cannot read it stays silent: the
        // user heard of an unreachable service at start-up or on a click, and a message every few
        // minutes while offline would help no one.
        const VersionCheck check = service.checkVersion();
        if (updateCheckStopRequested())
            return;
        if (!check.success || !check.backgroundCheck)
            continue;
        bool announcementShown = false;
        if (backgroundUpdateCheck(check, service, host, &announcementShown))
            return;
        if (updateCheckStopRequested())
            return;
        // The announcement follows the check, unless the check has just put it there.
        if (!announcementShown) {
            const QString announcement = refreshAnnouncement(service, host);
            if (updateCheckStopRequested())
                return;
            host.setAnnouncementText(announcement);
        }
    }
}
