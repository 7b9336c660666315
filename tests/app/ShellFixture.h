#pragma once

#include "app/Application.h"
#include "app/MainWindow.h"
#include "common/HttpRequest.h"
#include "common/Worker.h"
#include "core/calendars/FeedClient.h"
#include "core/config/SettingsStore.h"
#include "tests/support/PresetDialogs.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageWindow.h"
#include "ui/TaskDialogBox.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

// A fresh program directory whose calendars and update service come from a local server, and the program
// started the way it starts (without the splash).
class ShellFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        resetHttpShutdownForTesting();
        PresetDialogs::reset();
        SettingsStore::ensureDataDirectory();
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                 server.serveSampleCalendars());
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                 server.serveCurrentUpdateDocument());
    }

    void TearDown() override
    {
        app.reset();
        // Let every worker of this test end before the next one starts.
        EXPECT_TRUE(Worker::stopAll(5000));
        resetHttpShutdownForTesting();
        PresetDialogs::reset();
    }

    // Starts the program without waiting for anything.
    MainWindow* startProgram()
    {
        app = std::make_unique<Application>(options);
        app->start();
        return app->mainWindow();
    }

    // Starts the program and waits until start-up has completed (or the time is up).
    MainWindow* startMainWindow(int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        MainWindow* window = startProgram();
        EXPECT_TRUE(waitFor([this] { return app->startupComplete(); }, timeoutMs));
        startupMs = timer.elapsed();
        std::printf("start-up completed after %lld ms\n", static_cast<long long>(startupMs));
        // Never before the first tick of the one-second poll, whatever has arrived.
        EXPECT_GE(startupMs, 1000);
        return window;
    }

    // Asks the program to end, as every exit path does, and waits until it has.
    testing::AssertionResult exitProgram(int timeoutMs = 5000)
    {
        const QPointer<MainWindow> window = app->mainWindow();
        app->requestExit();
        return waitFor([&] { return window.isNull(); }, timeoutMs);
    }

    // A control of the main window by its name.
    template <class T> T* control(const QString& objectName) const
    {
        T* found = app->mainWindow()->findChild<T*>(objectName);
        EXPECT_NE(found, nullptr) << objectName.toStdString();
        return found;
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    Application::Options options{.showSplash = false};
    std::unique_ptr<Application> app;
    qint64 startupMs = 0;
};
