#include "AboutPage.h"

#include "PictureButton.h"
#include "Pictures.h"
#include "SettingsStore.h"
#include "UiStyle.h"
#include "WebPage.h"

#include <QLabel>

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("页面_关于软件"));

    图片框EX14 = new QWidget(this);
    图片框EX14->setObjectName(QStringLiteral("图片框EX14"));
    图片框EX14->setGeometry(250, 110, 500, 380);
    图片框EX14->setAttribute(Qt::WA_StyledBackground);

    auto* picture = new QLabel(图片框EX14);
    picture->setObjectName(QStringLiteral("图片框EX15"));
    picture->setGeometry(200, 32, 100, 100);
    picture->setPixmap(Pictures::logo(100));
    picture->setAccessibleName(QStringLiteral("Vantrel"));

    auto addLabel = [this](const QString& name, const QString& text, int y, int height, const QFont& font,
                           const QString& style) {
        auto* label = new QLabel(text, 图片框EX14);
        label->setObjectName(name);
        label->setGeometry(30, y, 440, height);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(font);
        label->setStyleSheet(style);
        return label;
    };
    addLabel(QStringLiteral("标签EX_关于_名称"), QStringLiteral("Vantrel  Ver.1.1.0"), 146, 30,
             UiStyle::pixelFont(20, true), QStringLiteral("color: #242424;"));
    addLabel(QStringLiteral("标签EX_关于_简介"),
             QStringLiteral("为 CTF 选手准备的赛事助手：国内外赛事日历、我的赛事、微信推送提醒。"), 184, 48,
             UiStyle::bodyFont(), QStringLiteral("color: #535A66;"));
    addLabel(QStringLiteral("标签EX_关于_作者"), QStringLiteral("by.Dunmoor"), 236, 22, UiStyle::bodyFont(),
             QStringLiteral("color: #7A828E;"));

    struct Link
    {
        PictureButton** member;
        const char* name;
        const char* icon;
        const char* caption;
    };
    const Link links[] = {
        {&图片按钮EX_首页介绍5, "图片按钮EX_首页介绍5", ":/app/link-video.svg", "视频主页"},
        {&图片按钮EX_首页介绍6, "图片按钮EX_首页介绍6", ":/app/link-music.svg", "音乐主页"},
        {&图片按钮EX_首页介绍7, "图片按钮EX_首页介绍7", ":/app/link-mail.svg", "联系作者"},
        {&图片按钮EX_首页介绍8, "图片按钮EX_首页介绍8", ":/app/link-heart.svg", "支持作者"},
    };
    int x = 70;
    for (const Link& link : links) {
        *link.member = new PictureButton(QString::fromUtf8(link.name), QString::fromUtf8(link.icon),
                                         QString::fromUtf8(link.caption), 图片框EX14);
        (*link.member)->setGeometry(x, 300, 32, 32);
        x += 100;
    }
    // The last two links are decoration only: they do not look clickable.
    图片按钮EX_首页介绍7->setClickable(false);
    图片按钮EX_首页介绍8->setClickable(false);
    connect(图片按钮EX_首页介绍5, &QAbstractButton::clicked, this,
            [] { openWebPage(SettingsStore::videoPageUrl()); });
    connect(图片按钮EX_首页介绍6, &QAbstractButton::clicked, this,
            [] { openWebPage(SettingsStore::musicPageUrl()); });
}
