/*
 * Tests the updater's ProgressWindow. It shows the target version, a text for the current stage
 * and the download progress. Cancelling, by the button or by closing the window, emits
 * cancelRequested once and only before the Installing stage. Closing leaves the window visible
 * until finishRun, so it stays until the run has wound down.
 */
#include "updater/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(ProgressWindow, ShowsVersionAndProgressAndCancelsOnlyBeforeInstalling)
{
    ProgressWindow window;
    window.show();
    // The children are found by object name, so renaming versionLabel, statusLabel, progressBar or
    // cancelButton breaks these lookups.
    auto* version = window.findChild<QLabel*>(QStringLiteral("versionLabel"));
    auto* status = window.findChild<QLabel*>(QStringLiteral("statusLabel"));
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_TRUE(version && status && bar && cancel);
    QSignalSpy cancelled(&window, &ProgressWindow::cancelRequested);

    window.showVersion(QStringLiteral("1.2.0"));
    EXPECT_EQ(version->text(), QStringLiteral("正在更新到 Vantrel 1.2.0"));
    window.showStage(UpdateRun::Stage::Downloading);
    window.showProgress(512 * 1024, 1024 * 1024);
    // 512 KiB of 1 MiB is exactly half, so the bar's value must be half its maximum, whatever
    // scale the window picks for the bar.
    EXPECT_EQ(bar->value() * 2, bar->maximum());
    EXPECT_TRUE(status->text().contains(QStringLiteral("正在下载更新包"))) << status->text().toStdString();

    // Closing the window asks for a cancel and keeps the window until the run has wound down.
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(cancelled.count(), 1);
    // After the first cancel the button is disabled, so a cancel cannot be requested a second
    // time.
    EXPECT_FALSE(cancel->isEnabled());

    ProgressWindow installing;
    installing.show();
    QSignalSpy installingCancelled(&installing, &ProgressWindow::cancelRequested);
    // From the Installing stage on, the button is disabled and a close emits nothing, since an
    // install is not cancelled partway.
    installing.showStage(UpdateRun::Stage::Installing);
    EXPECT_FALSE(installing.findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled());
    installing.close();
    EXPECT_EQ(installingCancelled.count(), 0);
    EXPECT_TRUE(installing.isVisible());
    // finishRun is what allows the close to hide the window.
    installing.finishRun();
    installing.close();
    EXPECT_FALSE(installing.isVisible());
}

TEST(ProgressWindow, CancelButtonRequestsACancelOnce)
{
    ProgressWindow window;
    window.show();
    QSignalSpy cancelled(&window, &ProgressWindow::cancelRequested);
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_TRUE(cancel);
    // The second click adds no signal, so a double click still yields a single cancelRequested.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
}
