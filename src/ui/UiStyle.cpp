#include "UiStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>

QFont UiStyle::font(qreal pointSize, bool bold)
{
    QFont result;
    result.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                        QStringLiteral("WenQuanYi Micro Hei")});
    result.setStyleHint(QFont::SansSerif);
    result.setPointSizeF(pointSize);
    result.setBold(bold);
    return result;
}

QFont UiStyle::pixelFont(int pixelSize, bool bold)
{
    QFont result = font(10, bold);
    result.setPixelSize(pixelSize);
    return result;
}

QFont UiStyle::bodyFont()
{
    return pixelFont(13);
}

void UiStyle::applyApplicationLook()
{
    QApplication::setFont(bodyFont());
    QPalette palette = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Active, role, QColor::fromRgba(text));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Inactive, role, QColor::fromRgba(text));
    QApplication::setPalette(palette);
}
