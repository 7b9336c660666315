#pragma once

#include <QWidget>

class PictureButton;

// Page 5: who made the program, and links to the maker's pages.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    QWidget* card = nullptr;
    PictureButton* videoPageButton = nullptr;
    PictureButton* musicPageButton = nullptr;
    PictureButton* contactButton = nullptr;
    PictureButton* supportButton = nullptr;
};
