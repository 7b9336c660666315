/*
 * Gives each notice a fresh token and keeps it by token, so the service's shown, failed and
 * activated signals, which carry only the token, can be turned back into the event's name. A
 * failed notice falls back to the tray icon's balloon. A balloon's click is mapped to the event of
 * the last balloon shown. The token table holds at most maxAwaited notices, and the oldest are
 * dropped first.
 */
#include "notify/DesktopNotifier.h"

#include "platform/NotificationService.h"

#include <QSystemTrayIcon>

namespace {
// The notices whose clicks are still awaited.
constexpr int maxAwaited = 256;
} // namespace

DesktopNotifier::DesktopNotifier(QSystemTrayIcon* trayIcon, QObject* parent)
    : QObject(parent), m_service(new NotificationService(this)), m_trayIcon(trayIcon)
{
    connect(m_service, &NotificationService::shown, this,
            [this](quint64 token) { emit shown(eventOf(token), Route::Service); });
    connect(m_service, &NotificationService::failed, this, [this](quint64 token) {
        // take() removes the notice, so a later activation of this token finds no event and emits
        // nothing.
        const DesktopNotice notice = m_notices.take(token);
        m_order.removeOne(token);
        showBalloon(notice);
    });
    connect(m_service, &NotificationService::activated, this, [this](quint64 token) {
        const QString event = eventOf(token);
        if (!event.isEmpty())
            emit activated(event);
    });
    if (trayIcon) {
        connect(trayIcon, &QSystemTrayIcon::messageClicked, this, [this] {
            // Before any balloon has been shown, m_balloonEvent is empty and a click emits
            // nothing.
            if (!m_balloonEvent.isEmpty())
                emit activated(m_balloonEvent);
        });
    }
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::notify(const DesktopNotice& notice)
{
    const quint64 token = m_nextToken++;
    m_notices.insert(token, notice);
    m_order.append(token);
    // Example: with 256 kept, the 257th notify drops the oldest token, and a click on that
    // notification then gives an empty event.
    while (m_order.size() > maxAwaited)
        m_notices.remove(m_order.takeFirst());
    m_service->show(token, appName, notice.summary, notice.body, actionCaption);
}

void DesktopNotifier::showBalloon(const DesktopNotice& notice)
{
    // The QPointer reads null once the tray icon is destroyed, so the route is then reported as
    // Nowhere.
    if (!m_trayIcon || !m_trayIcon->isVisible()) {
        emit shown(notice.event, Route::Nowhere);
        return;
    }
    m_balloonEvent = notice.event;
    m_trayIcon->showMessage(notice.summary, notice.body, QSystemTrayIcon::Information, balloonMs);
    emit shown(notice.event, Route::Balloon);
}

QString DesktopNotifier::eventOf(quint64 token) const
{
    return m_notices.value(token).event;
}
