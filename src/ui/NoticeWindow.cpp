#include "NoticeWindow.h"

#include "SpinnerPicture.h"
#include "UiPictures.h"
#include "UiStyle.h"

#include <QLabel>
#include <QTimer>
#include <cmath>

NoticeWindow::NoticeWindow(QWidget* owner, std::function<bool()> done)
    : FramelessWindow(owner ? owner->window() : nullptr, QStringLiteral("窗口EX1"), Qt::Tool),
      m_done(std::move(done))
{
    setObjectName(QStringLiteral("NoticeWindow"));
    // A screen reader names the window by its caption: what it is waiting for.
    setWindowTitle(QStringLiteral("数据刷新中，请稍后..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(designWidth, designHeight);

    spinnerPicture = new SpinnerPicture(UiPictures::refreshPath(), frame());
    spinnerPicture->setObjectName(QStringLiteral("图片框EX1"));
    spinnerPicture->setGeometry(7, 6, 50, 50);
    spinnerPicture->setAccessibleName(QStringLiteral("刷新中"));

    textLabel = new QLabel(QStringLiteral("数据刷新中，请稍后..."), frame());
    textLabel->setObjectName(QStringLiteral("标签EX1"));
    textLabel->setGeometry(61, 18, 200, 30);
    textLabel->setFont(UiStyle::font(11));
    UiStyle::setTextColour(textLabel, UiStyle::text);

    if (owner) {
        const QRect outer = owner->window()->frameGeometry();
        move(static_cast<int>(std::trunc(outer.left() + (outer.width() - designWidth) / 2.0)),
             static_cast<int>(std::trunc(outer.top() + (outer.height() - designHeight) / 2.0)));
    }

    doneCheckTimer = new QTimer(this);
    doneCheckTimer->setObjectName(QStringLiteral("时钟1"));
    doneCheckTimer->setInterval(tickMs);
    connect(doneCheckTimer, &QTimer::timeout, this, &NoticeWindow::tick);
    doneCheckTimer->start();
}

void NoticeWindow::tick()
{
    // Without a question to ask there is nothing to wait for.
    if (m_done && !m_done())
        return;
    doneCheckTimer->stop();
    close();
    deleteLater();
}
