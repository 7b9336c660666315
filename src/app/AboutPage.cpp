/*
 * Builds the about page: a fixed card holding the logo, three centred text lines and a row of four
 * picture buttons. One lambda makes every label, giving each the card's width less 30 px a side.
 * The buttons come from a table: an entry with an address function opens that address when
 * clicked, and one without is shown but made unclickable.
 */
#include "app/AboutPage.h"

#include "app/PictureButton.h"
#include "app/WebPage.h"
#include "core/config/SettingsStore.h"
#include "generated/VantrelVersion.h"
#include "ui/UiPictures.h"
#include "ui/UiStyle.h"

#include <QLabel>

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("页面_关于软件"));

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("图片框EX14"));
    card->setGeometry(250, 110, 500, 380);
    // Without this attribute a plain QWidget does not paint its style-sheet background, so the
    // card's styled look would not show.
    card->setAttribute(Qt::WA_StyledBackground);

    auto* picture = new QLabel(card);
    picture->setObjectName(QStringLiteral("图片框EX15"));
    picture->setGeometry(200, 32, 100, 100);
    picture->setPixmap(UiPictures::logo(100));
    picture->setAccessibleName(QStringLiteral("Vantrel"));

    auto addLabel = [card](const QString& name, const QString& text, int y, int height, const QFont& font,
                           QRgb colour) {
        auto* label = new QLabel(text, card);
        label->setObjectName(name);
        label->setGeometry(30, y, 440, height);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(font);
        UiStyle::setTextColour(label, colour);
        return label;
    };
    addLabel(QStringLiteral("标签EX_关于_名称"), QStringLiteral("Vantrel  Ver." VANTREL_VERSION), 146, 30,
             UiStyle::pixelFont(20, true), UiStyle::text);
    addLabel(QStringLiteral("标签EX_关于_简介"),
             QStringLiteral("为 CTF 选手准备的赛事助手：国内外赛事日历、我的赛事、微信推送提醒。"), 184, 48,
             UiStyle::bodyFont(), UiStyle::captionText);
    addLabel(QStringLiteral("标签EX_关于_作者"), QStringLiteral("by.Dunmoor"), 236, 22, UiStyle::bodyFont(),
             UiStyle::mutedText);

    // The last two links are decoration only: they do not look clickable.
    struct Link
    {
        const char* name;
        const char* icon;
        const char* caption;
        QString (*address)();
    };
    const Link links[] = {
        {"图片按钮EX_首页介绍5", ":/app/link-video.svg", "视频主页", &SettingsStore::videoPageUrl},
        {"图片按钮EX_首页介绍6", ":/app/link-music.svg", "音乐主页", &SettingsStore::musicPageUrl},
        {"图片按钮EX_首页介绍7", ":/app/link-mail.svg", "联系作者", nullptr},
        {"图片按钮EX_首页介绍8", ":/app/link-heart.svg", "支持作者", nullptr},
    };
    int x = 70;
    for (const Link& link : links) {
        auto* button = new PictureButton(QString::fromUtf8(link.name), QString::fromUtf8(link.icon),
                                         QString::fromUtf8(link.caption), card);
        button->setGeometry(x, 300, 32, 32);
        // Buttons sit 100 px apart from x = 70 (at 70, 170, 270 and 370), so the last one ends at
        // 402, inside the 500-px card.
        x += 100;
        if (!link.address) {
            button->setClickable(false);
            continue;
        }
        // The function is captured, not its result, so the address is read from the settings at
        // each click.
        connect(button, &QAbstractButton::clicked, this,
                [address = link.address] { openWebPage(address()); });
    }
}
