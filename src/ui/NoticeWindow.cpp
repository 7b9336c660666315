/*
 * Builds the modeless "please wait" window: a turning refresh picture and a caption on its frame,
 * centred on the owner's top-level window. finish() closes the window and schedules its deletion.
 */
#include "ui/NoticeWindow.h"

#include "ui/SpinnerPicture.h"
#include "ui/UiPictures.h"
#include "ui/UiStyle.h"

#include <QLabel>
#include <cmath>

NoticeWindow::NoticeWindow(QWidget* owner)
    : FramelessWindow(owner ? owner->window() : nullptr, QStringLiteral("窗口EX1"), Qt::Tool)
{
    setObjectName(QStringLiteral("NoticeWindow"));
    // A screen reader names the window by its caption: what it is waiting for.
    setWindowTitle(QStringLiteral("数据刷新中，请稍后..."));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing this window must not end the program, even when it is the last window still open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(designWidth, designHeight);

    m_spinnerPicture = new SpinnerPicture(UiPictures::refreshPath(), frame());
    m_spinnerPicture->setObjectName(QStringLiteral("图片框EX1"));
    m_spinnerPicture->setGeometry(7, 6, 50, 50);
    m_spinnerPicture->setAccessibleName(QStringLiteral("刷新中"));

    m_textLabel = new QLabel(QStringLiteral("数据刷新中，请稍后..."), frame());
    m_textLabel->setObjectName(QStringLiteral("标签EX1"));
    m_textLabel->setGeometry(61, 18, 200, 30);
    m_textLabel->setFont(UiStyle::font(11));
    UiStyle::setTextColour(m_textLabel, UiStyle::text);

    if (owner) {
        const QRect outer = owner->window()->frameGeometry();
        // Centred on the owner's outer frame and truncated toward zero, e.g. left 100 and width
        // 800 give 100 + (800 − 257) / 2 = 371.5, placed at 371.
        move(static_cast<int>(std::trunc(outer.left() + (outer.width() - designWidth) / 2.0)),
             static_cast<int>(std::trunc(outer.top() + (outer.height() - designHeight) / 2.0)));
    }
}

void NoticeWindow::finish()
{
    close();
    // The deletion waits for the event loop, so the object stays valid until control returns
    // there.
    deleteLater();
}
