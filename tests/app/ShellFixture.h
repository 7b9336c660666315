#pragma once

#include "AppServices.h"
#include "FeedClient.h"
#include "HttpRequest.h"
#include "MainWindow.h"
#include "MessageWindow.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "TaskDialogBox.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "WorkerThreads.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

// A fresh program directory whose calendars and update service come from a local server, and a main window
// built the way the program builds it (without the splash).
class ShellFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        resetHttpShutdownForTesting();
        MessageWindow::setPresetAnswerForTesting(std::nullopt);
        TaskDialog::setPresetAnswerForTesting(std::nullopt);
        TaskDialog::clearLastShownForTesting();
        SingleInstance::setPresetAnswerForTesting(std::nullopt);
        SingleInstance::resetNoticesAskedForTesting();
        SettingsStore::ensureDataDirectory();
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                 server.serveSampleCalendars());
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                 server.serveCurrentUpdateDocument());
    }

    void TearDown() override
    {
        MessageWindow::setPresetAnswerForTesting(std::nullopt);
        TaskDialog::setPresetAnswerForTesting(std::nullopt);
        SingleInstance::setPresetAnswerForTesting(std::nullopt);
        // Let loaders of this test finish before the next one resets the shared feed client.
        AppServices::workers().stopAll(2000);
        resetHttpShutdownForTesting();
    }

    // Builds the main window and waits until start-up has completed (or the time is up).
    MainWindow* startMainWindow(int timeoutMs = 15000)
    {
        auto* window = new MainWindow(nullptr, false);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(waitFor([window] { return window->startupComplete(); }, timeoutMs));
        startupMs = timer.elapsed();
        std::printf("start-up completed after %lld ms\n", static_cast<long long>(startupMs));
        // Never before the first tick of the one-second poll, whatever has arrived.
        EXPECT_GE(startupMs, 1000);
        return window;
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    qint64 startupMs = 0;
};
