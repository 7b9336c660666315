#pragma once

#include "core/release/UpdateService.h"

#include <QMutex>
#include <QSet>
#include <QString>

// The three version checks (at start-up, on a click of the version label, in the background), the
// announcement refresh and the new-version push. The checks are written against UpdateCheckHost, which
// the program binds to its task dialogs, message window, labels and switches, and tests bind to preset
// answers.

enum class UpdateMessageKind
{
    Success,  // one OK button
    Error,    // one OK button
    Question, // OK and Cancel
};

enum class UpdateMessageOwner
{
    MainWindow,
    None, // a dialog without a parent window
};

struct UpdateMessage
{
    UpdateMessageKind kind = UpdateMessageKind::Success;
    QString heading;
    QString body;
    UpdateMessageOwner owner = UpdateMessageOwner::MainWindow;

    friend bool operator==(const UpdateMessage&, const UpdateMessage&) = default;
};

// What the checks need from the rest of the program. The start-up and background checks call it from
// their worker threads; an implementation shows messages on the user-interface thread and waits there
// for the answer (runOnUiAndWait).
class UpdateCheckHost
{
public:
    virtual ~UpdateCheckHost() = default;

    // True the first time it is asked about `message` in the life of this host (the program's run), false
    // afterwards. The start-up and background checks tell a user once, not every cycle, why an announced
    // version is not installed. Any thread.
    bool firstTimeToTell(const UpdateMessage& message);

    // Shows a task dialog titled "Vantrel" and waits until it is closed: 1 for OK, 2 for Cancel or
    // close, −1 when it could not be shown or the calling worker was asked to stop meanwhile.
    virtual int showMessage(const UpdateMessage& message) = 0;
    // The program's message window over the main window with an error icon and the single button
    // "我知道了"; waits until it is closed.
    virtual void showErrorNotice(const QString& title, const QString& text) = 0;
    // The announcement panel's text (标签EX18).
    virtual void setAnnouncementText(const QString& text) = 0;
    // The user declined an optional update: the version label (标签EX_版本) turns red for the rest of the
    // run.
    virtual void markUpdateDeclined() = 0;
    // Starts the updater and ends the program. A test's host records the call and returns.
    virtual void launchUpdater() = 0;

    virtual bool autoUpdateOn() const = 0;
    virtual bool newVersionPushOn() const = 0;
    // The saved push endpoint (接口 in section 微信推送), read at the moment of the push.
    virtual QString pushEndpoint() const = 0;

private:
    QMutex m_toldMutex;
    QSet<QString> m_told; // heading and body of the messages told once
};

// When a new version is announced but cannot be installed, the checks say so instead of starting the
// updater, and the program runs on: a first entry whose updateType is neither 0 nor 1 ("无法识别的更新类型"),
// or a version to install without a package for this system ("无法自动更新"). From the start-up and
// background checks each such message is shown once per run; a click on the version label shows it
// every time.

// How a start-up check ended, for the start-up worker.
enum class StartupCheckOutcome
{
    Completed,     // no new version, question declined, or nothing to do: go on, start the background worker
    Failed,        // the check failed (or the worker was asked to stop): the start-up worker ends
    EndingProgram, // the updater was started and the program is ending
};

// The name of the home page's announcement.
inline const QString announcementName = QStringLiteral("软件公告");

// The announcement for 标签EX18: its text, or, when it cannot be fetched, the error message (after an
// error dialog "公告获取失败 Ver:<version>").
QString refreshAnnouncement(const UpdateService& service, UpdateCheckHost& host);

// On the start-up worker, right after the single-instance check.
StartupCheckOutcome startupUpdateCheck(const UpdateService& service, UpdateCheckHost& host);

// A click of the version label, once its version check (made on a worker) is in hand: tells the user what
// it found, on the user-interface thread, whatever auto-update says.
void reportManualCheck(const VersionCheck& check, const UpdateService& service, UpdateCheckHost& host);

// One background check with the answer of a version check already in hand. Returns true when it
// started the updater (the program is ending) and false when it went on; `announcementShown` is set
// when it put the announcement into 标签EX18 itself.
bool backgroundUpdateCheck(const VersionCheck& check, const UpdateService& service, UpdateCheckHost& host,
                           bool* announcementShown = nullptr);
// The same after a version check of its own.
bool backgroundUpdateCheck(const UpdateService& service, UpdateCheckHost& host);

// The background worker's body: cycles of a pause of `pauseMs` (310 s in the program) and a look at the
// update document; when the document asks for it (backgroundCheck), backgroundUpdateCheck and then the
// announcement once more. Runs on a Worker, whose pause ends at once when it is asked to
// stop (a transfer under way ends within a second), or when the updater was started.
inline constexpr int backgroundPauseMs = 310'000;
void runBackgroundUpdateWorker(const UpdateService& service, UpdateCheckHost& host,
                               int pauseMs = backgroundPauseMs);

// True when the calling thread has been asked to stop (QThread::requestInterruption).
bool updateCheckStopRequested();
