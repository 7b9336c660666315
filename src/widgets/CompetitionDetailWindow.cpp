#include "widgets/CompetitionDetailWindow.h"

#include "common/Clock.h"
#include "core/competition/DetailCopyText.h"
#include "ui/LinkOpener.h"
#include "ui/Toast.h"
#include "ui/UiStyle.h"
#include "widgets/DialogTitleStrip.h"
#include "widgets/EscapeCloses.h"
#include "widgets/ValueLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int margin = 24;
constexpr int captionWidth = 76;
constexpr int lineHeight = 20;
constexpr int buttonWidth = 140;
constexpr int buttonHeight = 36;
constexpr int linkButtonWidth = 110;
constexpr int noteSpacing = 10;
constexpr int millisecondsPerMinute = 60 * 1000;

} // namespace

CompetitionDetailWindow::CompetitionDetailWindow(QWidget* owner, const QString& objectName,
                                                 const QString& copiedToast)
    // A dialog of the main window: the window manager keeps it above its owner while it is open.
    : FramelessWindow(owner ? owner->window() : nullptr, QStringLiteral("窗口EX1"), Qt::Dialog),
      m_copiedToast(copiedToast)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Vantrel_比赛信息"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(UiStyle::pageStyleSheet());
    const DialogTitleStrip strip = addDialogTitleStrip(this, windowWidth, margin);
    m_titleLabel = strip.titleLabel;
    m_closeButton = strip.closeButton;
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    closeOnEscape(this, [this] { close(); });

    m_copyButton =
        UiStyle::createAccentButton(QStringLiteral("按钮EX1"), QStringLiteral("复制比赛信息"), frame());
    connect(m_copyButton, &QPushButton::clicked, this, &CompetitionDetailWindow::copyAll);
    m_openLinkButton =
        UiStyle::createAccentButton(QStringLiteral("按钮EX_打开链接"), QStringLiteral("打开链接"), frame());
    connect(m_openLinkButton, &QPushButton::clicked, this, &CompetitionDetailWindow::openLink);
    setTabOrder(m_openLinkButton, m_copyButton);

    // Fires at the next full minute of the wall clock, and is started again each time.
    m_whenTimer = new QTimer(this);
    m_whenTimer->setObjectName(QStringLiteral("时间提示计时器"));
    m_whenTimer->setSingleShot(true);
    connect(m_whenTimer, &QTimer::timeout, this, &CompetitionDetailWindow::updateWhen);
}

int CompetitionDetailWindow::fieldHeight(int lines)
{
    return lines * lineHeight + 4;
}

ValueLabel* CompetitionDetailWindow::addField(QWidget* container, const QString& caption,
                                              const QString& valueName, int x, int y, int right, int lines)
{
    auto* captionLabel = new QLabel(caption, container);
    captionLabel->setObjectName(QStringLiteral("说明_") + caption);
    captionLabel->setProperty("caption", true);
    captionLabel->setGeometry(x, y, captionWidth, fieldHeight(1));
    captionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* value = new ValueLabel(container);
    value->setObjectName(valueName);
    // A screen reader reads the value as the name; the caption says what it is.
    value->setAccessibleDescription(caption);
    const int valueLeft = x + captionWidth + 8;
    value->setGeometry(valueLeft, y, right - valueLeft, fieldHeight(lines));
    connect(value, &ValueLabel::clicked, this, [this, value] { copyValue(value); });
    m_valueLabels.append(value);
    return value;
}

ValueLabel* CompetitionDetailWindow::addBodyField(const QString& caption, int lines)
{
    ValueLabel* label = addField(frame(), caption, QStringLiteral("标签EX_") + caption, bodyMargin,
                                 m_bodyBottom, windowWidth - bodyMargin, lines);
    m_bodyBottom += fieldHeight(lines) + fieldSpacing;
    return label;
}

QLabel* CompetitionDetailWindow::addNoteLine(const QString& caption)
{
    auto* captionLabel = new QLabel(caption, frame());
    captionLabel->setObjectName(QStringLiteral("说明_") + caption);
    captionLabel->setProperty("caption", true);
    captionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* text = new QLabel(frame());
    text->setObjectName(QStringLiteral("标签EX_") + caption);
    // Read as its text, like a value label, with the caption as what it is.
    text->setAccessibleDescription(caption);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_noteLines.append(NoteLine{captionLabel, text});
    return text;
}

void CompetitionDetailWindow::finishLayout(int contentBottom)
{
    if (!m_whenLabel)
        m_whenLabel = addNoteLine(QStringLiteral("时间提示"));
    int y = contentBottom + noteSpacing;
    const int textLeft = margin + captionWidth + 8;
    for (const NoteLine& line : std::as_const(m_noteLines)) {
        line.caption->setGeometry(margin, y, captionWidth, fieldHeight(1));
        line.text->setGeometry(textLeft, y, windowWidth - margin - textLeft, fieldHeight(1));
        y += fieldHeight(1) + fieldSpacing;
    }
    const int buttonTop = y + noteSpacing;
    m_copyButton->setGeometry(windowWidth - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    m_openLinkButton->setGeometry(m_copyButton->x() - 12 - linkButtonWidth, buttonTop, linkButtonWidth,
                                  buttonHeight);
    setFixedSize(windowWidth, buttonTop + buttonHeight + margin);
}

void CompetitionDetailWindow::showTiming(const CompetitionTiming& timing)
{
    m_timing = timing;
    updateWhen();
}

void CompetitionDetailWindow::updateWhen()
{
    const QString when = whenText(m_timing, Clock::secondsSinceEpoch());
    m_whenLabel->setText(when.isEmpty() ? QStringLiteral("时间未知") : when);
    // A few milliseconds past the full minute, so that the minute has turned when it fires.
    const qint64 intoMinute = QDateTime::currentMSecsSinceEpoch() % millisecondsPerMinute;
    m_whenTimer->start(int(millisecondsPerMinute - intoMinute) + 5);
}

QWidget* CompetitionDetailWindow::findOpenNamed(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName)
            return widget;
    }
    return nullptr;
}

void CompetitionDetailWindow::closeEvent(QCloseEvent* event)
{
    FramelessWindow::closeEvent(event);
    // A closed window is deleted a little later; until then no one may find and reuse it.
    if (event->isAccepted())
        setObjectName(QString());
}

void CompetitionDetailWindow::copyAll()
{
    QApplication::clipboard()->setText(detailCopyText());
    // The toast waits while events go on; the window may be closed meanwhile, so nothing follows it.
    showSuccessToast(this, m_copiedToast);
}

void CompetitionDetailWindow::openLink()
{
    // Both kinds of window show the link in the value label of this name.
    const auto* linkLabel = findChild<ValueLabel*>(QStringLiteral("标签EX_比赛链接"));
    LinkOpener::openLink(this, linkLabel ? linkLabel->text() : QString());
}

void CompetitionDetailWindow::copyValue(const ValueLabel* label)
{
    QApplication::clipboard()->setText(label->text());
    showSuccessToast(this, QStringLiteral("已复制到剪辑版！"));
}
