// The yardstick of bench/startup.py and bench/memory_at_rest.py: a plain Qt Widgets window of the main
// window's size with a 100-row list of Chinese text, shown as soon as the event loop runs. Its start-up
// time and its memory are what any such Qt program pays.
#include <QApplication>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vantrel plain window"));
    window.setFixedSize(1163, 692);
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QTreeWidget(&window);
    list->setHeaderLabels({QStringLiteral("比赛名称"), QStringLiteral("比赛时间"), QStringLiteral("比赛形式"),
                           QStringLiteral("比赛状态")});
    for (int i = 0; i < 100; ++i) {
        list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("第%1届网络安全挑战赛").arg(i + 1),
                                                   QStringLiteral("2026年12月%1日 09:00").arg(i % 28 + 1),
                                                   QStringLiteral("线上赛"), QStringLiteral("报名进行中")}));
    }
    layout->addWidget(list);
    window.show();
    return QApplication::exec();
}
