#pragma once

#include "update/UpdateChecks.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>

// The update checks' host in the program: task dialogs and the message window over the main window,
// asked on the user-interface thread while a worker waits for the answer, and the program's own labels
// and switches through the functions it is given.
//
// The checks use it by reference and workers are not waited for at shutdown, so it must outlive every
// worker that uses it: the program shares it (std::shared_ptr) with each worker that runs a check.
class WindowUpdateHost : public UpdateCheckHost
{
public:
    struct Bindings
    {
        // The owner of the messages; read on the user-interface thread only. Once it is gone, messages
        // that belong to it are no longer shown (the program is ending).
        QPointer<QWidget> mainWindow;
        // True once the program has begun to end (read on the user-interface thread): from then on no
        // message is shown, not even one that a worker handed over just before.
        std::function<bool()> programEnding;
        // Run on the user-interface thread; each guards its own widgets.
        std::function<void(const QString&)> setAnnouncementText; // 标签EX18
        std::function<void()> markUpdateDeclined;                // 标签EX_版本 turns red
        // Run on the user-interface thread from its event loop after the updater was started: destroys
        // the main window (its shutdown saves the work time) and ends the process with exit code 0.
        std::function<void()> endProgram;
        // Read from any thread.
        std::function<QString()> pushEndpoint; // 接口 of section 微信推送, read at each call
        QString programDirectory;              // where the updater is
    };

    explicit WindowUpdateHost(Bindings bindings);

    int showMessage(const UpdateMessage& message) override;
    void showErrorNotice(const QString& title, const QString& text) override;
    void setAnnouncementText(const QString& text) override;
    void markUpdateDeclined() override;
    void launchUpdater() override;
    bool autoUpdateOn() const override;
    bool newVersionPushOn() const override;
    QString pushEndpoint() const override;

    // The switches "有更新时自动更新" and "新版本通知", set on the user-interface thread as the user turns
    // them and read by the checks on their workers.
    void setAutoUpdateOn(bool on) { m_autoUpdateOn = on; }
    void setNewVersionPushOn(bool on) { m_newVersionPushOn = on; }

private:
    const Bindings m_bindings;
    std::atomic<bool> m_autoUpdateOn{false};
    std::atomic<bool> m_newVersionPushOn{false};
};
