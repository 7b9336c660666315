#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class WindowAnimation;

// The first window of the program: the logo while the main window loads behind it. Its lower picture
// shows which loader started last. It deletes itself when closed.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    SplashWindow();

    // The lower picture (图片框EX2) reads `text`.
    void showStage(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_logoPicture = nullptr;  // 图片框EX1
    QLabel* m_stagePicture = nullptr; // 图片框EX2
    QPointer<WindowAnimation> m_closing;
};
