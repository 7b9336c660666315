#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QWidget>

// A translucent layer laid over a window frame while a modal message is open: it dims what lies below
// and, with a blur amount above 0, shows it blurred. An all-zero rectangle covers the whole frame and
// follows its size.
class MaskOverlay : public QWidget
{
    Q_OBJECT

public:
    MaskOverlay(QWidget* frame, const QString& objectName, const QRect& area, const QColor& tint,
                int blurAmount);

    int blurAmount() const { return m_blurAmount; }
    QColor tint() const { return m_tint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint;
    int m_blurAmount = 0;
    bool m_coversFrame = false;
    QPixmap m_blurred;
};
