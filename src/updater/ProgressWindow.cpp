/*
 * Builds the updater's window: a bold version headline, a wrapping status line, a progress bar and
 * a cancel button. showStage sets the status text for each stage and switches the bar between busy
 * (range 0..0) and measured (0..1000, used only while downloading), so showProgress has an effect
 * only in the download stage. m_installing and m_finished decide whether a cancel is still
 * allowed. requestCancel is shared by the button and closeEvent, and the window can close only
 * after finishRun.
 */
#include "updater/ProgressWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The constructor ends by calling showStage(Checking), which sets the first status text and leaves
// the bar busy.
ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updaterWindow"));
    setWindowTitle(QStringLiteral("Vantrel 更新"));
    setMinimumWidth(420);

    m_versionLabel = new QLabel(QStringLiteral("正在检查更新…"), this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    QFont headline = m_versionLabel->font();
    // The headline is 1.2 times the default point size, so it scales with the platform font
    // instead of using a fixed size.
    headline.setPointSizeF(headline.pointSizeF() * 1.2);
    headline.setBold(true);
    m_versionLabel->setFont(headline);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setWordWrap(true);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setAccessibleName(QStringLiteral("更新进度"));
    // A range of 0..0 turns the bar into a busy indicator, because nothing can be measured until
    // the download starts.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(true);

    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // The click goes through requestCancel rather than emitting directly, so a click during
    // installing or after the end does nothing.
    connect(m_cancelButton, &QPushButton::clicked, this, &ProgressWindow::requestCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(m_versionLabel);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_progressBar);
    layout->addLayout(buttons);
    showStage(UpdateRun::Stage::Checking);
}

void ProgressWindow::showStage(UpdateRun::Stage stage)
{
    switch (stage) {
    case UpdateRun::Stage::Checking:
        m_statusLabel->setText(QStringLiteral("正在获取更新信息…"));
        break;
    case UpdateRun::Stage::Waiting:
        m_statusLabel->setText(QStringLiteral("正在等待 Vantrel 退出…"));
        break;
    case UpdateRun::Stage::Downloading:
        m_statusLabel->setText(QStringLiteral("正在下载更新包…"));
        // Downloading is the only stage with a measured range, 0..1000 in thousandths of the
        // total. It returns early so the busy reset at the end of the switch does not undo it.
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(0);
        return;
    case UpdateRun::Stage::Verifying:
        m_statusLabel->setText(QStringLiteral("正在校验更新包…"));
        break;
    case UpdateRun::Stage::Installing:
        m_statusLabel->setText(QStringLiteral("正在安装新版本，请勿关闭电脑…"));
        // Nothing in this window clears m_installing, so cancelling stays refused from here on,
        // for the button and for closing alike.
        m_installing = true;
        m_cancelButton->setEnabled(false);
        break;
    case UpdateRun::Stage::Starting:
        m_statusLabel->setText(QStringLiteral("正在启动新版本…"));
        break;
    }
    m_progressBar->setRange(0, 0); // busy, no measurable progress
}

void ProgressWindow::showVersion(const QString& version)
{
    m_versionLabel->setText(QStringLiteral("正在更新到 Vantrel %1").arg(version));
}

void ProgressWindow::showProgress(qint64 received, qint64 total)
{
    // Calls with an unknown total, or made while the bar is still busy (maximum 0), are ignored.
    // For example, 3,500,000 of 10,000,000 bytes gives 350, and 12,000,000 of 10,000,000 gives
    // 1200, which qBound clamps to 1000.
    if (total <= 0 || m_progressBar->maximum() == 0)
        return;
    m_progressBar->setValue(int(qBound(qint64(0), received * 1000 / total, qint64(1000))));
    // A default QLocale gives sizes in the user's format, such as "3.3 MiB".
    const QLocale locale;
    m_statusLabel->setText(QStringLiteral("正在下载更新包… %1 / %2")
                               .arg(locale.formattedDataSize(received), locale.formattedDataSize(total)));
}

void ProgressWindow::finishRun()
{
    m_finished = true;
    m_cancelButton->setEnabled(false);
}

void ProgressWindow::requestCancel()
{
    // Once installing or finished, this returns before emitting, so the run never receives a
    // cancel it can no longer honour.
    if (m_installing || m_finished)
        return;
    m_cancelButton->setEnabled(false);
    m_statusLabel->setText(QStringLiteral("正在取消…"));
    emit cancelRequested();
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // After finishRun the close goes ahead normally.
    if (m_finished) {
        event->accept();
        return;
    }
    // The window stays until the run has wound down; closing it asks for a cancel.
    event->ignore();
    // Each refused close before the end runs requestCancel again.
    requestCancel();
}
