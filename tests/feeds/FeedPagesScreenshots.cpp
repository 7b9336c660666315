// Renders the competition pages, the two detail windows and the home page from the sample feeds into
// PNG files, for the documentation. Usage: FeedPagesScreenshots [output folder] (default: the current
// folder). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "common/Clock.h"
#include "core/calendars/FeedClient.h"
#include "core/personal/EventStore.h"
#include "feeds/DomesticListPage.h"
#include "feeds/HomePage.h"
#include "feeds/HomeStatistics.h"
#include "feeds/InternationalDetailWindow.h"
#include "feeds/InternationalListPage.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "ui/UiStyle.h"
#include "ui/WindowFrame.h"
#include "widgets/CompetitionList.h"
#include "widgets/DomesticDetailWindow.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Runs queued events, grabs the widget into a pixmap and saves it as folder/name, with the format
// taken from the extension. It prints whether the write worked and returns that result, which the
// caller folds into its exit status.
bool save(QWidget* widget, const QString& folder, const QString& name)
{
    // Applies layout and repaint work posted by earlier clicks or loads, so the grab shows the
    // settled widget.
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is picked when QApplication is built, so it must be set before that. An
    // explicit choice in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UiStyle::applyApplicationLook();
    // The optional first argument names the output folder. mkpath also creates any missing
    // parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    const std::pair<const char*, const char*> events[] = {{"星河杯", "报名进行中"},
                                                          {"青岚CTF", "报名已结束"},
                                                          {"磐石杯", "比赛进行中"},
                                                          {"铸剑CTF", "报名已结束"}};
    // Gives the personal store statuses for the home page counts: one 报名进行中, two 报名已结束 and one
    // 比赛进行中.
    for (const auto& [name, status] : events)
        EventStore::writeEventField(QString::fromUtf8(name), QStringLiteral("比赛状态"),
                                    QString::fromUtf8(status));

    FramelessWindow mainWindow;
    mainWindow.setGeometry(100, 60, 1163, 692);
    // Both list pages and the home statistics share this client, which reads the test server's
    // sample calendars.
    auto feeds = std::make_shared<FeedClient>();
    feeds->setBaseUrl(server.serveSampleCalendars());
    DomesticListPage domestic(feeds, &mainWindow);
    InternationalListPage global(feeds, &mainWindow);
    HomePage home;
    setUpCompetitionColumns(domestic.list(), global.list(), nullptr);
    feeds->loadDomesticFeed();
    feeds->loadGlobalFeed();

    bool ok = true;
    for (QWidget* page :
         {static_cast<QWidget*>(&domestic), static_cast<QWidget*>(&global), static_cast<QWidget*>(&home)}) {
        page->resize(1000, 640);
        page->show();
    }
    // The chosen rows decide which entries the two details buttons open below.
    domestic.list()->setCurrentItem(domestic.list()->topLevelItem(3));
    global.list()->setCurrentItem(global.list()->topLevelItem(1));
    ok &= save(&domestic, folder, QStringLiteral("domestic-list.png"));
    ok &= save(&global, folder, QStringLiteral("global-list.png"));

    domestic.detailsButton()->click();
    global.detailsButton()->click();
    // If a detail window is not found, nothing is saved and the run is marked as failed.
    if (DomesticDetailWindow* window = DomesticDetailWindow::findOpen())
        ok &= save(window, folder, QStringLiteral("domestic-detail.png"));
    else
        ok = false;
    if (InternationalDetailWindow* window = InternationalDetailWindow::findOpen())
        ok &= save(window, folder, QStringLiteral("foreign-detail.png"));
    else
        ok = false;

    // Fixes the clock before the greeting and statistics, so the home shot does not depend on when
    // it is taken.
    Clock::setFixedNowForTesting(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    home.showGreeting();
    HomeStatistics statistics(feeds, &home, &EventStore::countEventStatuses);
    bool finished = false;
    QObject::connect(&statistics, &HomeStatistics::runFinished, [&](bool wrote) {
        ok &= wrote;
        finished = true;
    });
    statistics.start(HomeStatistics::Run::Complete);
    // Blocks on the event loop until runFinished arrives. Its handler also records whether the
    // statistics were written.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ok &= save(&home, folder, QStringLiteral("home.png"));
    // Returns 0 only if every screenshot and the statistics run succeeded.
    return ok ? 0 : 1;
}
