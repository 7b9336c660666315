#include "common/Worker.h"
#include "platform/ShowRequests.h"
#include "platform/win/NamedSignal.h"

#include <QMetaObject>

namespace {
std::wstring signalName(const QString& key)
{
    return QString(key + QStringLiteral("-show")).toStdWString();
}
} // namespace

struct ShowRequestListener::Private
{
    win::NamedSignal signal;
    Worker* watch = nullptr;
};

ShowRequestListener::ShowRequestListener(const QString& key, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    if (!d->signal.create(signalName(key)))
        return;
    // The worker blocks in the system until a request or the stop comes; each request is handed to this
    // object's thread. The destructor stops and joins the worker before this object goes.
    d->watch = Worker::start(
        QStringLiteral("showRequests"),
        [this, signal = &d->signal] {
            while (signal->wait())
                QMetaObject::invokeMethod(
                    this, [this] { emit showRequested(); }, Qt::QueuedConnection);
        },
        Worker::Ownership::Caller);
}

ShowRequestListener::~ShowRequestListener()
{
    if (!d->watch)
        return;
    d->signal.stop();
    d->watch->wait();
    delete d->watch;
}

bool ShowRequestListener::isListening() const
{
    return d->watch != nullptr;
}

bool requestShow(const QString& key)
{
    return win::NamedSignal::raise(signalName(key));
}
