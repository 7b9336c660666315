#pragma once

// A desktop notification service of the tests' own on a private session bus: dbus-daemon started for the
// test, and an object on it that takes the name org.freedesktop.Notifications and offers the freedesktop
// notification interface (Notify, CloseNotification, GetCapabilities, GetServerInformation; the signals
// ActionInvoked and NotificationClosed). It records every notification it is asked to show, and the test
// clicks them through its signals.
#include "tests/support/TestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>

// dbus-daemon on a bus of its own, for as long as the object lives.
class PrivateSessionBus
{
public:
    PrivateSessionBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
        m_daemon.start();
        // The daemon prints its address once it listens; address() stays empty when it never does.
        (void)waitFor([this] { return m_daemon.state() == QProcess::NotRunning || m_daemon.canReadLine(); },
                      10000);
        if (m_daemon.canReadLine())
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon did not start.
    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

class NotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received
    {
        uint id;
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };

    // Connects to the bus at `address`, takes the service's name and offers the interface there.
    explicit NotificationServer(const QString& address)
        : m_connectionName(QStringLiteral("notification-server-%1").arg(++s_servers)),
          m_bus(QDBusConnection::connectToBus(address, m_connectionName))
    {
        m_registered =
            m_bus.isConnected() &&
            m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
            m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationServer() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    bool isRegistered() const { return m_registered; }
    const QList<Received>& received() const { return m_received; }

    // The user clicks the notification `id` (the service invokes its action `actionKey`).
    void click(uint id, const QString& actionKey = QStringLiteral("default"))
    {
        emit ActionInvoked(id, actionKey);
    }
    // The notification `id` goes away (reason 2: dismissed by the user).
    void dismiss(uint id) { emit NotificationClosed(id, 2); }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        const uint id = m_nextId++;
        m_received.append({id, appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return id;
    }
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("Vantrel tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test-notifications");
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    static inline std::atomic<int> s_servers{0};
    QString m_connectionName;
    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_nextId = 41;
    QList<Received> m_received;
};
