#pragma once

#include <QLabel>

// The version label at the bottom of the navigation column (标签EX_版本): it shows "Ver." and the
// version, and acts as a button that checks for updates. A left click, Enter, Return or Space (it takes
// focus from the keyboard) emits activated; screen readers meet it as a button named by its text, whose
// description says what it does, and can press it. Once the user has declined an optional update its
// text turns red for the rest of the run.
class VersionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VersionLabel(QWidget* parent);

    // What a click does: emits activated.
    void activate();
    void showUpdateDeclined();
    bool updateDeclined() const;

signals:
    void activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;
};
