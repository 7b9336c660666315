#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vantrel by.Dunmoor"));
    window.resize(1163, 692);
    window.show();
    return app.exec();
}
