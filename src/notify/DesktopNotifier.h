#pragma once

#include "core/reminders/LeadReminders.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class NotificationService;
class QSystemTrayIcon;

// Shows the desktop reminders: through the desktop's notification service where one answers (on Linux
// the freedesktop service over D-Bus), else as a balloon of the program's tray icon (always on Windows).
// A click on a notification or on its balloon is told by activated() with the event's name, so that the
// program can show that event.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    // How a notification reached the user.
    enum class Route
    {
        Service, // the desktop's notification service shows it
        Balloon, // the tray icon's balloon
        Nowhere, // no service answered and there is no tray icon to fall back on
    };
    Q_ENUM(Route)

    static inline const QString appName = QStringLiteral("Vantrel");
    // The caption of the notification's action, where the service shows one.
    static inline const QString actionCaption = QStringLiteral("查看赛事");
    // How long a balloon stays.
    static constexpr int balloonMs = 15000;

    // `trayIcon` (may be null) is the icon whose balloon stands in for the service; it outlives this
    // object or is destroyed with it.
    explicit DesktopNotifier(QSystemTrayIcon* trayIcon, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    // Shows the notice; returns at once.
    void notify(const DesktopNotice& notice);

signals:
    // The user clicked the notification of `event`.
    void activated(const QString& event);
    // The notice of `event` has reached the user by `route` (or could not).
    void shown(const QString& event, DesktopNotifier::Route route);

private:
    void showBalloon(const DesktopNotice& notice);
    QString eventOf(quint64 token) const;

    NotificationService* m_service = nullptr;
    QPointer<QSystemTrayIcon> m_trayIcon;
    quint64 m_nextToken = 1;
    // The events of the notifications handed to the service, by token: the newest only, so that a service
    // that never tells of its clicks costs no memory.
    QHash<quint64, DesktopNotice> m_notices;
    QList<quint64> m_order;
    // The event of the balloon shown last (a balloon's click does not say which it was).
    QString m_balloonEvent;
};
