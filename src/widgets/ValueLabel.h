#pragma once

#include <QLabel>

// A value label of a detail window. It wraps its text over as many lines as its height holds (also
// inside long words such as links) and ends the last line with "…" when the text does not fit; the
// whole text stays its text() and shows as a tooltip when it was cut. A left click emits clicked().
class ValueLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ValueLabel(QWidget* parent = nullptr);

    // True when the text does not fit in the label and is shown cut.
    bool isElided() const;

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Lines
    {
        QStringList lines;
        bool elided = false;
    };
    Lines layoutLines() const;

    bool m_pressed = false;
};
