#pragma once

#include "feeds/CompetitionListPage.h"

// Page 1 of the main window: the international calendar in 超级列表框EX2 (always 100 rows), refreshed by
// 按钮EX3 ("刷新"), the selected competition opened by 按钮EX4 ("查看详情") in InternationalDetailWindow, or
// copied into the personal events by 按钮EX_国外添加 ("添加到我的赛事"). The rows' context menu offers the
// details, "打开链接" and the copy.
class InternationalListPage : public CompetitionListPage
{
    Q_OBJECT

public:
    // `mainWindow` anchors the page's toasts and owns its notice and detail windows.
    InternationalListPage(std::shared_ptr<FeedClient> feeds, QWidget* mainWindow, QWidget* parent = nullptr);

    void showDetails() override;

    // 按钮EX_国外添加: copies the selected competition, read afresh from the stored feed text, into the
    // personal events as personalCopyOf makes it (比赛时间 split into 比赛开始 and 比赛结束), with the phase
    // its times give now, through copyToPersonalEvents (which asks first when it is there already);
    // reports like the domestic page's copy.
    void addToPersonalEvents();

    // "打开链接" of the rows' menu: opens the selected competition's link (LinkOpener), reporting on the
    // main window why it does not; "请选择有效赛事！" without a valid selection.
    void openSelectedLink();

    QPushButton* addToPersonalButton() const { return m_addToPersonalButton; }

private:
    QPushButton* m_addToPersonalButton = nullptr; // 按钮EX_国外添加
};
