#include "platform/NotificationService.h"

#include <QMetaObject>

// Windows has no freedesktop notification service: every notification is refused, from the event loop
// (the caller is never called back from inside show()), and the caller shows the tray icon's balloon.

struct NotificationService::Private
{
};

NotificationService::NotificationService(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

NotificationService::~NotificationService() = default;

void NotificationService::show(quint64 token, const QString&, const QString&, const QString&, const QString&)
{
    QMetaObject::invokeMethod(
        this, [this, token] { emit failed(token); }, Qt::QueuedConnection);
}

void NotificationService::useBusForTesting(const QString&) {}
