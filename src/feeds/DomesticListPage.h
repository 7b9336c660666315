#pragma once

#include "feeds/CompetitionListPage.h"

// Page 0 of the main window: the domestic calendar in 超级列表框EX1, refreshed by 按钮EX1 ("刷新"), the
// selected competition opened by 按钮EX2 ("查看详情") in DomesticDetailWindow, or copied into the personal
// events by 按钮EX5 ("添加到我的赛事").
class DomesticListPage : public CompetitionListPage
{
    Q_OBJECT

public:
    // `mainWindow` anchors the page's toasts and owns its notice and detail windows.
    DomesticListPage(std::shared_ptr<FeedClient> feeds, QWidget* mainWindow, QWidget* parent = nullptr);

    void showDetails() override;

    // 按钮EX5: copies the selected competition, read afresh from the stored feed text, into the personal
    // events (copyToPersonalEvents: asks first when it is there already) and reports "赛事添加成功！" on
    // the main window; "请选择有效赛事！" without a valid selection, the reason when its name cannot name
    // an event. The personal list is not refilled here.
    void addToPersonalEvents();

    // "打开链接" of the rows' menu: opens the selected competition's link (LinkOpener), reporting on the
    // main window why it does not; "请选择有效赛事！" without a valid selection.
    void openSelectedLink();

    QPushButton* addToPersonalButton() const { return m_addToPersonalButton; }

private:
    QPushButton* m_addToPersonalButton = nullptr; // 按钮EX5
};
