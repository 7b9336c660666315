#pragma once

#include <QWidget>

class PictureButton;

// Page 5: who made the program, and links to the maker's pages.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    QWidget* 图片框EX14 = nullptr;
    PictureButton* 图片按钮EX_首页介绍5 = nullptr;
    PictureButton* 图片按钮EX_首页介绍6 = nullptr;
    PictureButton* 图片按钮EX_首页介绍7 = nullptr;
    PictureButton* 图片按钮EX_首页介绍8 = nullptr;
};
