/*
 * Keeps one process-wide copy text for the detail windows. It builds that text from a competition
 * by filling a fixed template whose placeholders are replaced one after another.
 */
#include "DetailCopyText.h"

namespace {

QString& storedText()
{
    // This is a function-local static, created on first use, and access to it is not locked.
    static QString text;
    return text;
}

} // namespace

QString detailCopyText()
{
    return storedText();
}

void setDetailCopyText(const QString& text)
{
    storedText() = text;
}

QString fillCopyTemplate(QString text, const QList<std::pair<QString, QString>>& placeholders)
{
    // Example: with [A] to "x[B]" and then [B] to "y", "A:[A]" becomes "A:x[B]" and then "A:xy".
    for (const auto& [placeholder, value] : placeholders)
        text.replace(placeholder, value);
    return text;
}

QString domesticCopyText(const DomesticCompetition& c)
{
    // A field left empty gives a line that ends at its colon.
    return fillCopyTemplate(
        QStringLiteral("比赛名称：[比赛名称]\r\n比赛链接：[比赛链接]\r\n比赛类型：[比赛类型]\r\n"
                       "报名开始：[报名开始]\r\n报名截止：[报名截止]\r\n比赛开始：[比赛开始]\r\n"
                       "比赛结束：[比赛结束]\r\n其他说明：[其他说明]"),
        {
            {QStringLiteral("[比赛名称]"), c.name},
            {QStringLiteral("[比赛链接]"), c.link},
            {QStringLiteral("[比赛类型]"), c.type},
            {QStringLiteral("[报名开始]"), c.bmks},
            {QStringLiteral("[报名截止]"), c.bmjz},
            {QStringLiteral("[比赛开始]"), c.bsks},
            {QStringLiteral("[比赛结束]"), c.bsjs},
            {QStringLiteral("[其他说明]"), c.readmore},
        });
}

QString globalCopyText(const GlobalCompetition& c)
{
    // Same scheme with the international fields, one placeholder per field in template order.
    return fillCopyTemplate(
        QStringLiteral("比赛名称：[比赛名称]\r\n比赛时间：[比赛时间]\r\n比赛形式：[比赛形式]\r\n"
                       "比赛链接：[比赛链接]\r\n比赛标志：[比赛标志]\r\n比赛权重：[比赛权重]\r\n"
                       "赛事主办：[赛事主办]\r\n比赛ID：[比赛ID]\r\n比赛状态：[比赛状态]"),
        {
            {QStringLiteral("[比赛名称]"), c.比赛名称},
            {QStringLiteral("[比赛时间]"), c.比赛时间},
            {QStringLiteral("[比赛形式]"), c.比赛形式},
            {QStringLiteral("[比赛链接]"), c.比赛链接},
            {QStringLiteral("[比赛标志]"), c.比赛标志},
            {QStringLiteral("[比赛权重]"), c.比赛权重},
            {QStringLiteral("[赛事主办]"), c.赛事主办},
            {QStringLiteral("[比赛ID]"), c.比赛ID},
            {QStringLiteral("[比赛状态]"), c.比赛状态},
        });
}
