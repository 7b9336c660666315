#include "AppServices.h"

#include "FeedClient.h"
#include "Pictures.h"
#include "UiStyle.h"
#include "WorkerThreads.h"

#include <QApplication>
#include <QFile>

FeedClient& AppServices::feedClient()
{
    static auto* client = new FeedClient; // never destroyed: see the header
    return *client;
}

WorkerThreads& AppServices::workers()
{
    static auto* threads = new WorkerThreads;
    return *threads;
}

void AppServices::applyStyleSheet(QApplication& app)
{
    Pictures::registerResources();
    UiStyle::applyApplicationLook();
    QFile file(QStringLiteral(":/app/vantrel.qss"));
    if (file.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(file.readAll()));
}
