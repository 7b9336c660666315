#pragma once

#include "updater/UpdateRun.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's small window: what is being installed, what is happening, a progress bar and a
// cancel button (disabled once the files are being replaced). Closing the window cancels too.
class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

public slots:
    void showStage(UpdateRun::Stage stage);
    void showVersion(const QString& version);
    void showProgress(qint64 received, qint64 total);
    // No more cancelling; the window may close.
    void finishRun();

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_versionLabel;
    QLabel* m_statusLabel;
    QProgressBar* m_progressBar;
    QPushButton* m_cancelButton;
    bool m_finished = false;
    bool m_installing = false;

    void requestCancel();
};
