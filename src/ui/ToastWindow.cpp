#include "ui/ToastWindow.h"

#include "platform/DesktopCapabilities.h"
#include "ui/UiStyle.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>

namespace {

// The white strip with its border.
class ToastPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(UiStyle::colour(UiStyle::border), 1));
        painter.setBrush(UiStyle::colour(UiStyle::windowBackground));
        painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1.0, ToastWindow::designHeight - 1.0), 4, 4);
    }
};

} // namespace

ToastWindow::ToastWindow(bool shadow)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      // The shadow needs a translucent margin; a desktop that cannot composite would paint it black.
      m_margin(shadow && DesktopCapabilities::translucentWindows() ? shadowMargin : 0)
{
    setObjectName(QStringLiteral("ToastWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (m_margin > 0) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    setMinimumSize(0, 0);

    m_panel = new ToastPanel(this);
    m_panel->setObjectName(QStringLiteral("ToastPanel"));
    m_panel->setGeometry(m_margin, m_margin, designWidth, designHeight);
    if (m_margin > 0) {
        auto* effect = new QGraphicsDropShadowEffect(m_panel);
        effect->setBlurRadius(14);
        effect->setOffset(0, 2);
        effect->setColor(UiStyle::colour(UiStyle::shadow));
        m_panel->setGraphicsEffect(effect);
    }

    m_iconPicture = new QLabel(m_panel);
    m_iconPicture->setObjectName(QStringLiteral("图片框1"));
    m_iconPicture->setGeometry(5, 5, 28, 28);

    m_textLabel = new QLabel(m_panel);
    m_textLabel->setObjectName(QStringLiteral("透明标签1"));
    m_textLabel->setGeometry(40, 8, 168, 24);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setFont(UiStyle::font(10));
    m_textLabel->setAttribute(Qt::WA_TranslucentBackground);
    UiStyle::setTextColour(m_textLabel, UiStyle::text);

    m_closeButton = new QPushButton(QStringLiteral("×"), m_panel);
    m_closeButton->setObjectName(QStringLiteral("超级按钮_关闭"));
    m_closeButton->setGeometry(216, 0, 24, 38);
    m_closeButton->setAccessibleName(QStringLiteral("关闭"));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFont(UiStyle::font(12));
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }"
                       "QPushButton:hover { color: %2; }")
            .arg(UiStyle::styleSheetColour(UiStyle::faintText), UiStyle::styleSheetColour(UiStyle::text)));

    connect(m_closeButton, &QPushButton::clicked, this, &ToastWindow::closeClicked);

    resize(designWidth + 2 * m_margin, designHeight + 2 * m_margin);
}

void ToastWindow::showMessage(const QPixmap& icon, const QString& iconName, const QString& text,
                              bool closeButton)
{
    m_iconPicture->setPixmap(icon);
    m_iconPicture->setAccessibleName(iconName);
    m_textLabel->setText(text);
    setWindowTitle(text);
    m_closeButton->setVisible(closeButton);
    m_textLabel->resize(closeButton ? 168 : 192, m_textLabel->height());
}

void ToastWindow::placeContent(const QPoint& topLeft, int height)
{
    // From here on the window keeps its full size and its place: the drop and the lift change only what
    // is shown of it (the panel's height and the window's shape). A window manager may place a window
    // anew whenever it is resized, so a resize at every step could move the toast away.
    setGeometry(QRect(topLeft - QPoint(m_margin, m_margin),
                      QSize(designWidth + 2 * m_margin, designHeight + 2 * m_margin)));
    setContentHeight(height);
}

void ToastWindow::setContentHeight(int height)
{
    const int h = qBound(0, height, designHeight);
    m_panel->resize(designWidth, h);
    // An empty region would mean "no shape at all"; a rectangle outside the window shows nothing.
    setMask(h > 0 ? QRegion(0, 0, width(), h + 2 * m_margin) : QRegion(-1, -1, 1, 1));
}

int ToastWindow::contentHeight() const
{
    return m_panel->height();
}

QRect ToastWindow::contentGeometry() const
{
    return QRect(pos() + QPoint(m_margin, m_margin), m_panel->size());
}
