#pragma once

#include "CompetitionListPage.h"

// Page 0 of the main window: the domestic calendar in 超级列表框EX1, refreshed by 按钮EX1 ("刷新"), the
// selected competition opened by 按钮EX2 ("查看详情") in DomesticDetailWindow.
class DomesticListPage : public CompetitionListPage
{
    Q_OBJECT

public:
    // `mainWindow` anchors the page's toasts and owns its notice and detail windows.
    DomesticListPage(FeedClient& feeds, QWidget* mainWindow, QWidget* parent = nullptr);

    void showDetails() override;
};
