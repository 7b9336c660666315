#pragma once

#include "CompetitionListPage.h"

// Page 1 of the main window: the international calendar in 超级列表框EX2 (always 100 rows), refreshed by
// 按钮EX3 ("刷新"), the selected competition opened by 按钮EX4 ("查看详情") in InternationalDetailWindow.
class InternationalListPage : public CompetitionListPage
{
    Q_OBJECT

public:
    // `mainWindow` anchors the page's toasts and owns its notice and detail windows.
    InternationalListPage(std::shared_ptr<FeedClient> feeds, QWidget* mainWindow, QWidget* parent = nullptr);

    void showDetails() override;
};
