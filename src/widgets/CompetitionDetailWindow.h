#pragma once

#include "core/competition/CompetitionTiming.h"
#include "ui/WindowFrame.h"

#include <QList>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class ValueLabel;

// What the two detail windows share: a frameless window captioned "Vantrel_比赛信息" with the title
// "比赛信息", rows of a caption and a value label, the copy button 按钮EX1, the button 按钮EX_打开链接
// ("打开链接") and a close button. Clicking a value label copies its whole text; the copy button copies
// detailCopyText(). Both report with a success toast on this window. The link button opens the text of
// the value label 标签EX_比赛链接 in the browser (LinkOpener), or says on this window why it does not.
// Modeless but kept above the main window, closed by Esc, destroyed when closed.
//
// Below the values, the line "时间提示" (标签EX_时间提示) says how far the competition is from now
// (whenText); it is computed again at every full minute while the window is open.
class CompetitionDetailWindow : public FramelessWindow
{
    Q_OBJECT

public:
    static constexpr int windowWidth = 540;

    // The value labels in the order they are shown.
    const QList<ValueLabel*>& valueLabels() const { return m_valueLabels; }

    // The controls, for the windows that place them and for tests.
    QLabel* titleLabel() const { return m_titleLabel; }
    QToolButton* closeButton() const { return m_closeButton; }
    QPushButton* copyButton() const { return m_copyButton; }         // 按钮EX1
    QPushButton* openLinkButton() const { return m_openLinkButton; } // 按钮EX_打开链接

    // The link button's handler.
    void openLink();
    QLabel* whenLabel() const { return m_whenLabel; } // 标签EX_时间提示

protected:
    void closeEvent(QCloseEvent* event) override;

    // `owner` is the main window; the window stays with it and goes when it goes. `copiedToast` is the
    // text of the copy button's toast.
    CompetitionDetailWindow(QWidget* owner, const QString& objectName, const QString& copiedToast);

    // Adds a caption and a value label of `lines` text lines in `container` at y; returns the label.
    // The caption column is `captionWidth` wide, the value fills the rest up to `right`.
    ValueLabel* addField(QWidget* container, const QString& caption, const QString& valueName, int x, int y,
                         int right, int lines);
    static int fieldHeight(int lines);
    // Adds the next field of the window's body, below the ones added before: the caption, and the value
    // label "标签EX_" + caption. bodyBottom() is where the next one would go.
    ValueLabel* addBodyField(const QString& caption, int lines);
    int bodyBottom() const { return m_bodyBottom; }
    static constexpr int bodyMargin = 24;
    static constexpr int fieldSpacing = 6;

    // Adds a line of a caption and a text below the values (not a value label: it is not copied), named
    // "标签EX_" + caption. Lines are placed by finishLayout in the order they were added.
    QLabel* addNoteLine(const QString& caption);

    // Places the note lines and then the line "时间提示" below contentBottom, the copy button and, left
    // of it, the link button below them, and fixes the window's height.
    void finishLayout(int contentBottom);

    // Shows how far the competition of these moments is from now, and keeps it current.
    void showTiming(const CompetitionTiming& timing);

private:
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_openLinkButton = nullptr;

    template <class Window> friend class DetailWindowKind;
    // Finds an open window of a kind by its objectName.
    static QWidget* findOpenNamed(const QString& objectName);

    void copyAll();
    void copyValue(const ValueLabel* label);
    void updateWhen();

    struct NoteLine
    {
        QLabel* caption;
        QLabel* text;
    };
    QList<NoteLine> m_noteLines;
    QLabel* m_whenLabel = nullptr;
    QTimer* m_whenTimer = nullptr;
    CompetitionTiming m_timing;

    QString m_copiedToast;
    QList<ValueLabel*> m_valueLabels;
    int m_bodyBottom = 64;
};

// What each kind of detail window offers besides its contents: at most one window of a kind is open
// (found by its objectName, the class name), reused when details are shown again.
template <class Window> class DetailWindowKind
{
public:
    // The objectName of an open window of this kind.
    static QString kindName() { return QString::fromLatin1(Window::staticMetaObject.className()); }
    static Window* findOpen()
    {
        return qobject_cast<Window*>(CompetitionDetailWindow::findOpenNamed(kindName()));
    }
    // The open window of this kind, or a new hidden one owned by `owner` (the main window).
    static Window* openWindow(QWidget* owner)
    {
        if (Window* open = findOpen())
            return open;
        return new Window(owner);
    }
};
