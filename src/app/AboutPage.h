#pragma once

#include <QWidget>

// Page 5: who made the program, and links to the maker's pages.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);
};
