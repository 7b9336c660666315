#pragma once

#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// The look shared by the competition pages, the home page and the detail windows: white cards with a
// thin border on a white window, buttons in the accent blue, a quiet list with a light header.
namespace PageStyle {

// The style sheet to set on a page or window; its rules reach every control inside.
QString sheet();

// A white card with a 1-pixel border and round corners.
QFrame* createCard(const QString& objectName, QWidget* parent);

// A push button in the accent colour.
QPushButton* createAccentButton(const QString& objectName, const QString& caption, QWidget* parent);

} // namespace PageStyle
