#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

// Page 4 of the main window: the greeting, the work time, three panels of counts with a button each that
// opens the matching page (MainWindow connects them), and the announcement.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePage(QWidget* parent = nullptr);

    // Sets 标签EX15 from the hour of Clock::now().
    void showGreeting();

    QFrame* 图片框EX12 = nullptr; // greeting panel
    QLabel* 标签EX15 = nullptr;   // greeting
    QLabel* 标签EX17 = nullptr;   // today's work time

    QFrame* 图片框_国内统计 = nullptr;
    QLabel* 标签EX_国内_报名进行 = nullptr;
    QLabel* 标签EX_国内_报名结束 = nullptr;
    QLabel* 标签EX_国内_比赛进行 = nullptr;
    QToolButton* 图片按钮EX_挑转 = nullptr; // opens the domestic list

    QFrame* 图片框_国外统计 = nullptr;
    QLabel* 标签EX_国外_即将开始 = nullptr;
    QLabel* 标签EX_国外_比赛进行 = nullptr;
    QToolButton* 图片按钮EX_挑转1 = nullptr; // opens the international list

    QFrame* 图片框_个人统计 = nullptr;
    QLabel* 标签EX_个人_报名进行 = nullptr;
    QLabel* 标签EX_个人_报名结束 = nullptr;
    QLabel* 标签EX_个人_比赛进行 = nullptr;
    QToolButton* 图片按钮EX_挑转2 = nullptr; // opens the personal events

    QFrame* 图片框EX11 = nullptr; // announcement panel
    QLabel* 标签EX8 = nullptr;    // its heading
    QLabel* 标签EX18 = nullptr;   // the announcement text

private:
    struct CountRow
    {
        QLabel** label;
        const char* name;
        const char* caption;
    };
    QFrame* addCountPanel(const QString& panelName, const QString& title, int x, QToolButton** jump,
                          const QString& jumpName, const QString& jumpCaption,
                          std::initializer_list<CountRow> rows);
};
