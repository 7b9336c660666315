#pragma once

#include <QWidget>

class MainWindow;
class QLabel;

// The first window of the program: the logo while the main window loads behind it. Its lower picture
// shows which loader started last.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    SplashWindow();

    // Start-up: makes sure `Data` exists, reads the background-start setting, loads the main window
    // hidden, which it returns, and reveals the splash (or keeps it invisible).
    MainWindow* startUp();

    void showStage(const QString& text);

    QLabel* logoPicture = nullptr;  // 图片框EX1
    QLabel* stagePicture = nullptr; // 图片框EX2: which loader started last

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closing = false;
};
