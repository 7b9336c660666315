// The yardstick of bench/startup.py: a plain Qt Widgets window of the main window's size, shown as soon
// as the event loop runs. Its start-up time is what any Qt program pays before its first window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vantrel plain window"));
    window.setFixedSize(1163, 692);
    window.show();
    return QApplication::exec();
}
