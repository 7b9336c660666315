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

    图片框EX1 = new SpinnerPicture(UiPictures::refreshPath(), frame());
    图片框EX1->setObjectName(QStringLiteral("图片框EX1"));
    图片框EX1->setGeometry(7, 6, 50, 50);
    图片框EX1->setAccessibleName(QStringLiteral("刷新中"));

    标签EX1 = new QLabel(QStringLiteral("数据刷新中，请稍后..."), frame());
    标签EX1->setObjectName(QStringLiteral("标签EX1"));
    标签EX1->setGeometry(61, 18, 200, 30);
    标签EX1->setFont(UiStyle::font(11));
    QPalette palette = 标签EX1->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(UiStyle::text));
    标签EX1->setPalette(palette);

    if (owner) {
        const QRect outer = owner->window()->frameGeometry();
        move(static_cast<int>(std::trunc(outer.left() + (outer.width() - designWidth) / 2.0)),
             static_cast<int>(std::trunc(outer.top() + (outer.height() - designHeight) / 2.0)));
    }

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(tickMs);
    connect(时钟1, &QTimer::timeout, this, &NoticeWindow::tick);
    时钟1->start();
}

void NoticeWindow::tick()
{
    // Without a question to ask there is nothing to wait for.
    if (m_done && !m_done())
        return;
    时钟1->stop();
    close();
    deleteLater();
}
