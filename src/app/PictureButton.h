#pragma once

#include <QAbstractButton>

// A flat button drawn from an SVG picture, with an optional caption beside it and a selected state
// (the navigation column marks the current page with it).
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    PictureButton(const QString& objectName, const QString& iconResource, const QString& caption,
                  QWidget* parent);

    bool isSelected() const { return m_selected; }

    // A picture that has no action yet looks like one: no hand cursor, no hover colour, no focus.
    void setClickable(bool clickable);
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_iconResource;
    bool m_selected = false;
    bool m_clickable = true;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};
