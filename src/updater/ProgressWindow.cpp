#include "ProgressWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updaterWindow"));
    setWindowTitle(QStringLiteral("Vantrel 更新"));
    setMinimumWidth(420);

    versionLabel = new QLabel(QStringLiteral("正在检查更新…"), this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    QFont headline = versionLabel->font();
    headline.setPointSizeF(headline.pointSizeF() * 1.2);
    headline.setBold(true);
    versionLabel->setFont(headline);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setAccessibleName(QStringLiteral("更新进度"));
    progressBar->setRange(0, 0);
    progressBar->setTextVisible(true);

    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, &ProgressWindow::requestCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(versionLabel);
    layout->addWidget(statusLabel);
    layout->addWidget(progressBar);
    layout->addLayout(buttons);
    showStage(UpdateRun::Stage::Checking);
}

void ProgressWindow::showStage(UpdateRun::Stage stage)
{
    switch (stage) {
    case UpdateRun::Stage::Checking:
        statusLabel->setText(QStringLiteral("正在获取更新信息…"));
        break;
    case UpdateRun::Stage::Waiting:
        statusLabel->setText(QStringLiteral("正在等待 Vantrel 退出…"));
        break;
    case UpdateRun::Stage::Downloading:
        statusLabel->setText(QStringLiteral("正在下载更新包…"));
        progressBar->setRange(0, 1000);
        progressBar->setValue(0);
        return;
    case UpdateRun::Stage::Verifying:
        statusLabel->setText(QStringLiteral("正在校验更新包…"));
        break;
    case UpdateRun::Stage::Installing:
        statusLabel->setText(QStringLiteral("正在安装新版本，请勿关闭电脑…"));
        m_installing = true;
        cancelButton->setEnabled(false);
        break;
    case UpdateRun::Stage::Starting:
        statusLabel->setText(QStringLiteral("正在启动新版本…"));
        break;
    }
    progressBar->setRange(0, 0); // busy, no measurable progress
}

void ProgressWindow::showVersion(const QString& version)
{
    versionLabel->setText(QStringLiteral("正在更新到 Vantrel %1").arg(version));
}

void ProgressWindow::showProgress(qint64 received, qint64 total)
{
    if (total <= 0 || progressBar->maximum() == 0)
        return;
    progressBar->setValue(int(qBound(qint64(0), received * 1000 / total, qint64(1000))));
    const QLocale locale;
    statusLabel->setText(QStringLiteral("正在下载更新包… %1 / %2")
                             .arg(locale.formattedDataSize(received), locale.formattedDataSize(total)));
}

void ProgressWindow::finishRun()
{
    m_finished = true;
    cancelButton->setEnabled(false);
}

void ProgressWindow::requestCancel()
{
    if (m_installing || m_finished)
        return;
    cancelButton->setEnabled(false);
    statusLabel->setText(QStringLiteral("正在取消…"));
    emit cancelRequested();
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        event->accept();
        return;
    }
    // The window stays until the run has wound down; closing it asks for a cancel.
    event->ignore();
    requestCancel();
}
