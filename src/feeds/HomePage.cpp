/*
 * Builds the home page from fixed-geometry children: a greeting card, a work-time label beside it,
 * three count panels side by side, and an announcement card that fills the rest of the page
 * height. addCountPanel creates each panel's heading, jump button and one row per CountRow. It
 * hands the created button and count labels back through pointers, so the constructor can keep
 * them and connect each button to its request signal. The show methods only rewrite label texts.
 * Until they run, every count reads "0个" and the announcement reads its heading text.
 */
#include "feeds/HomePage.h"

#include "common/Clock.h"
#include "core/calendars/HomeSummary.h"
#include "ui/UiStyle.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

using UiStyle::pageHeight;
using UiStyle::pageWidth;
constexpr int margin = UiStyle::pageMargin;
constexpr int panelGap = 21;
constexpr int panelTop = 112;
// Three panels 306 wide with two gaps of 21 take 3 × 306 + 2 × 21 = 960 pixels, starting at the
// left margin.
constexpr int panelWidth = 306;
constexpr int panelHeight = 260;

// The jump buttons' picture: a chevron in the accent colour on a pale blue disc.
QIcon jumpIcon()
{
    // The pixmap is twice the 28-pixel size with a device pixel ratio of 2, so painting uses
    // 28-unit logical coordinates and the icon keeps its detail on high-density screens.
    constexpr int size = 28;
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiStyle::colour(UiStyle::accentTint));
    painter.drawEllipse(QRectF(0, 0, size, size));
    QPen pen(UiStyle::colour(UiStyle::accent), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    // The chevron runs (12, 8.5) → (17.5, 14) → (12, 19.5). It is symmetric about y = 14, the
    // disc's centre line, and points right.
    chevron.moveTo(12, 8.5);
    chevron.lineTo(17.5, 14);
    chevron.lineTo(12, 19.5);
    painter.drawPath(chevron);
    return QIcon(pixmap);
}

} // namespace

HomePage::HomePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("页面_首页介绍"));
    setAttribute(Qt::WA_StyledBackground);
    resize(pageWidth, pageHeight);
    UiStyle::stylePage(this);

    QFrame* greetingPanel = UiStyle::createCard(QStringLiteral("图片框EX12"), this);
    // The greeting card sits at the top-left margin, 700 wide and 72 high; the work-time label
    // below shares its row.
    greetingPanel->setGeometry(margin, margin, 700, 72);
    auto* marker = new QFrame(greetingPanel);
    marker->setObjectName(QStringLiteral("图片框EX12_标记"));
    marker->setGeometry(18, 22, 4, 28);
    m_greetingLabel = new QLabel(greetingPanel);
    m_greetingLabel->setObjectName(QStringLiteral("标签EX15"));
    m_greetingLabel->setGeometry(34, 0, 650, 72);
    m_greetingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_greetingLabel->setFont(UiStyle::pixelFont(18, true));

    // Today's work time, beside the greeting; the work-time tracker fills it.
    m_workTimeLabel = new QLabel(this);
    m_workTimeLabel->setObjectName(QStringLiteral("标签EX17"));
    // The label is right-aligned to the page's right margin and vertically centred on the 72-high
    // greeting row, (72 − 32) / 2 = 20 pixels below the margin.
    m_workTimeLabel->setGeometry(pageWidth - margin - 248, margin + (72 - 32) / 2, 248, 32);
    m_workTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // addCountPanel fills these three pointers; each call creates its button, so none is null when
    // the connects below run.
    QToolButton* domesticJump = nullptr;
    QToolButton* internationalJump = nullptr;
    QToolButton* personalJump = nullptr;
    // The panels sit at x = margin, margin + 327 and margin + 654: each is 306 wide with a
    // 21-pixel gap.
    addCountPanel(QStringLiteral("图片框_国内统计"), QStringLiteral("国内赛事"), margin, &domesticJump,
                  QStringLiteral("图片按钮EX_挑转"), QStringLiteral("国内比赛"),
                  {{&m_domesticRegistrationOpenLabel, "标签EX_国内_报名进行", "报名进行中"},
                   {&m_domesticRegistrationClosedLabel, "标签EX_国内_报名结束", "报名已结束"},
                   {&m_domesticRunningLabel, "标签EX_国内_比赛进行", "比赛进行中"}});
    addCountPanel(QStringLiteral("图片框_国外统计"), QStringLiteral("国外赛事"),
                  margin + panelWidth + panelGap, &internationalJump, QStringLiteral("图片按钮EX_挑转1"),
                  QStringLiteral("国外比赛"),
                  {{&m_internationalOncomingLabel, "标签EX_国外_即将开始", "即将开始"},
                   {&m_internationalRunningLabel, "标签EX_国外_比赛进行", "比赛进行中"}});
    addCountPanel(QStringLiteral("图片框_个人统计"), QStringLiteral("我的赛事"),
                  margin + 2 * (panelWidth + panelGap), &personalJump, QStringLiteral("图片按钮EX_挑转2"),
                  QStringLiteral("我的赛事"),
                  {{&m_personalRegistrationOpenLabel, "标签EX_个人_报名进行", "报名进行中"},
                   {&m_personalRegistrationClosedLabel, "标签EX_个人_报名结束", "报名已结束"},
                   {&m_personalRunningLabel, "标签EX_个人_比赛进行", "比赛进行中"}});
    connect(domesticJump, &QToolButton::clicked, this, &HomePage::domesticListRequested);
    connect(internationalJump, &QToolButton::clicked, this, &HomePage::internationalListRequested);
    connect(personalJump, &QToolButton::clicked, this, &HomePage::personalEventsRequested);

    // panelTop + panelHeight = 372, so the card starts one margin below the panels and ends one
    // margin above the page bottom.
    const int announcementTop = panelTop + panelHeight + margin;
    QFrame* announcementPanel = UiStyle::createCard(QStringLiteral("图片框EX11"), this);
    announcementPanel->setGeometry(margin, announcementTop, pageWidth - 2 * margin,
                                   pageHeight - announcementTop - margin);
    auto* announcementHeading = new QLabel(QStringLiteral("软件公告"), announcementPanel);
    announcementHeading->setObjectName(QStringLiteral("标签EX8"));
    announcementHeading->setGeometry(20, 14, 300, 28);
    announcementHeading->setFont(UiStyle::pixelFont(15, true));
    m_announcementLabel = new QLabel(QStringLiteral("软件公告"), announcementPanel);
    m_announcementLabel->setObjectName(QStringLiteral("标签EX18"));
    // The text area is inset 20 on each side and starts 50 below the card's top. Its height of
    // card height − 64 leaves 14 pixels at the bottom.
    m_announcementLabel->setGeometry(20, 50, announcementPanel->width() - 40,
                                     announcementPanel->height() - 64);
    m_announcementLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_announcementLabel->setWordWrap(true);
    m_announcementLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The service's text is shown as it is written, never as markup.
    m_announcementLabel->setTextFormat(Qt::PlainText);
}

// Each row is 60 high, starts with a one-pixel rule and begins at y = 60. With three rows the last
// one ends at 240 inside the 260-high panel. Each row's label pointer receives the count label
// created for it; the constructor ignores the returned panel.
QFrame* HomePage::addCountPanel(const QString& panelName, const QString& title, int x, QToolButton** jump,
                                const QString& jumpName, const QString& jumpCaption,
                                std::initializer_list<CountRow> rows)
{
    QFrame* panel = UiStyle::createCard(panelName, this);
    panel->setGeometry(x, panelTop, panelWidth, panelHeight);

    auto* heading = new QLabel(title, panel);
    heading->setProperty("panelTitle", true);
    heading->setFont(UiStyle::pixelFont(15, true));
    heading->setGeometry(20, 16, 200, 28);

    *jump = new QToolButton(panel);
    (*jump)->setObjectName(jumpName);
    (*jump)->setProperty("jump", true);
    (*jump)->setAccessibleName(jumpCaption);
    (*jump)->setToolTip(jumpCaption);
    (*jump)->setCursor(Qt::PointingHandCursor);
    (*jump)->setIcon(jumpIcon());
    (*jump)->setIconSize(QSize(28, 28));
    (*jump)->setGeometry(panelWidth - 20 - 28, 16, 28, 28);

    constexpr int rowTop = 60;
    constexpr int rowHeight = 60;
    int y = rowTop;
    for (const CountRow& row : rows) {
        auto* rule = new QFrame(panel);
        rule->setProperty("rule", true);
        rule->setGeometry(20, y, panelWidth - 40, 1);

        auto* caption = new QLabel(QString::fromUtf8(row.caption), panel);
        caption->setProperty("countCaption", true);
        caption->setGeometry(20, y + 1, 150, rowHeight - 1);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        auto* count = new QLabel(QStringLiteral("0个"), panel);
        count->setObjectName(QString::fromUtf8(row.name));
        count->setProperty("count", true);
        // The count's right edge is at panelWidth − 20, in line with the jump button above it.
        count->setGeometry(panelWidth - 20 - 120, y + 1, 120, rowHeight - 1);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setFont(UiStyle::pixelFont(22, true));
        // A screen reader reads the count itself ("5个") as the label's name; the caption describes it.
        count->setAccessibleDescription(title + QString::fromUtf8(row.caption));
        *row.label = count;
        // Rows are placed in the order of the initializer list, so the list order is the order on
        // screen.
        y += rowHeight;
    }
    return panel;
}

void HomePage::showGreeting()
{
    // Only the current hour of Clock::now() chooses the greeting text.
    m_greetingLabel->setText(greetingForHour(Clock::now().time().hour()));
}

namespace {
void showCount(QLabel* label, int count)
{
    // A count of 5 shows as "5个"; nothing limits the range, so 0 and negative numbers are written
    // as they come.
    label->setText(QString::number(count) + QStringLiteral("个"));
}
} // namespace

void HomePage::showDomesticCounts(const HomeCounts& counts)
{
    showCount(m_domesticRegistrationOpenLabel, counts.domesticRegistrationOpen);
    showCount(m_domesticRegistrationClosedLabel, counts.domesticRegistrationClosed);
    showCount(m_domesticRunningLabel, counts.domesticRunning);
}

void HomePage::showInternationalCounts(const HomeCounts& counts)
{
    showCount(m_internationalOncomingLabel, counts.globalOncoming);
    showCount(m_internationalRunningLabel, counts.globalRunning);
}

void HomePage::showPersonalCounts(const PersonalCounts& counts)
{
    showCount(m_personalRegistrationOpenLabel, counts.registrationOpen);
    showCount(m_personalRegistrationClosedLabel, counts.registrationClosed);
    showCount(m_personalRunningLabel, counts.running);
}

void HomePage::showAnnouncement(const QString& text)
{
    // Each CR LF pair becomes one LF before display; a lone CR is left as it is.
    m_announcementLabel->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
