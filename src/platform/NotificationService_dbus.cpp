#include "platform/NotificationService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// The action the service invokes when the notification itself is clicked.
const QString defaultAction = QStringLiteral("default");
// A service that does not answer within this long counts as none.
constexpr int callTimeoutMs = 5000;
// The notifications whose clicks are still awaited; the oldest are forgotten beyond this many (a
// service need not tell when it drops one).
constexpr int maxAwaited = 256;

const QString testBusName = QStringLiteral("vantrel-notification-test-bus");
QMutex testBusMutex;
QString testBusAddress;

QDBusConnection notificationBus()
{
    QString address;
    {
        QMutexLocker locker(&testBusMutex);
        address = testBusAddress;
    }
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(address, testBusName);
}

} // namespace

// Takes the service's signals, which QtDBus delivers to slots.
class NotificationSignals : public QObject
{
    Q_OBJECT
public:
    explicit NotificationSignals(NotificationService* service) : QObject(service), m_service(service) {}

    // The notifications shown, by the service's id, with the caller's token.
    void remember(uint id, quint64 token)
    {
        if (!m_tokens.contains(id))
            m_order.append(id);
        m_tokens.insert(id, token);
        while (m_order.size() > maxAwaited)
            m_tokens.remove(m_order.takeFirst());
    }

public slots:
    void actionInvoked(uint id, const QString& actionKey)
    {
        const auto found = m_tokens.constFind(id);
        if (found == m_tokens.cend() || actionKey != defaultAction)
            return;
        const quint64 token = *found;
        emit m_service->activated(token);
    }
    void notificationClosed(uint id, uint /*reason*/)
    {
        if (m_tokens.remove(id))
            m_order.removeOne(id);
    }

private:
    NotificationService* m_service;
    QHash<uint, quint64> m_tokens;
    QList<uint> m_order;
};

struct NotificationService::Private
{
    // Made at the first notification: a program whose desktop reminders stay off never touches the bus.
    std::optional<QDBusConnection> bus;
    NotificationSignals* listener = nullptr;
};

NotificationService::NotificationService(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->listener = new NotificationSignals(this);
}

NotificationService::~NotificationService()
{
    if (!d->bus || !d->bus->isConnected())
        return;
    d->bus->disconnect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), d->listener,
                       SLOT(actionInvoked(uint, QString)));
    d->bus->disconnect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"),
                       d->listener, SLOT(notificationClosed(uint, uint)));
}

void NotificationService::show(quint64 token, const QString& appName, const QString& summary,
                               const QString& body, const QString& actionCaption)
{
    if (!d->bus) {
        d->bus = notificationBus();
        if (d->bus->isConnected()) {
            d->bus->connect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"),
                            d->listener, SLOT(actionInvoked(uint, QString)));
            d->bus->connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"),
                            d->listener, SLOT(notificationClosed(uint, uint)));
        }
    }
    if (!d->bus->isConnected()) {
        QMetaObject::invokeMethod(
            this, [this, token] { emit failed(token); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    // Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv},
    // expire_timeout i): a new notification, the service's own icon and time-out, the default action.
    call << appName << uint(0) << QString() << summary << body << QStringList{defaultAction, actionCaption}
         << QVariantMap() << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(d->bus->asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, token](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    emit failed(token);
                    return;
                }
                d->listener->remember(reply.value(), token);
                emit shown(token);
            });
}

void NotificationService::useBusForTesting(const QString& address)
{
    QMutexLocker locker(&testBusMutex);
    if (address != testBusAddress)
        QDBusConnection::disconnectFromBus(testBusName);
    testBusAddress = address;
}

#include "NotificationService_dbus.moc"
