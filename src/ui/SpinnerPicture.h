#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

// A picture box whose picture turns slowly while it is visible: the "please wait" picture.
class SpinnerPicture : public QWidget
{
    Q_OBJECT

public:
    explicit SpinnerPicture(const QString& resource, QWidget* parent = nullptr);


protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_resource;
    QPixmap m_picture;
    int m_angle = 0;
    QTimer m_turn;
};
