#pragma once

#include <QObject>
#include <QString>
#include <memory>

// The desktop's own notification service: on Linux the freedesktop notification service
// (org.freedesktop.Notifications on the session bus, over D-Bus); Windows has none of that kind, and there
// every notification is refused at once, so that the caller shows its own (the tray icon's balloon).
//
// Nothing blocks: show() hands the notification over and returns; the answer comes later as a signal.
class NotificationService : public QObject
{
    Q_OBJECT
public:
    // Create it on the user-interface thread.
    explicit NotificationService(QObject* parent = nullptr);
    ~NotificationService() override;

    // Asks the service to show a notification from `appName` with `summary` and `body` (plain text), and a
    // default action (a click on the notification) captioned `actionCaption`. `token` is the caller's
    // name for it, given back by the signals.
    void show(quint64 token, const QString& appName, const QString& summary, const QString& body,
              const QString& actionCaption);

    // Tests talk to a service on a bus of their own: objects that have not shown a notification yet use
    // the bus at `address` instead of the session bus ("" goes back to the session bus). No effect where
    // there is no D-Bus.
    static void useBusForTesting(const QString& address);

signals:
    // The service took the notification and shows it.
    void shown(quint64 token);
    // No service took the notification (none runs, or it refused): the caller shows it another way.
    void failed(quint64 token);
    // The user clicked the notification (its default action).
    void activated(quint64 token);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
