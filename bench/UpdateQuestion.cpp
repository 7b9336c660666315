// Time from an update document's arrival to the update question being on the screen, for documents
// that are legal but large. Run by hand (offscreen or on a desktop):
//   build/bench/vantrel_update_question [long-line|many-lines|many-versions|small] [timeout-seconds]
// For each case it parses the document, builds the question exactly as the update checks do, shows it
// with TaskDialogBox, paints it once and closes it. It prints the milliseconds from the arrival of the
// bytes to the painted question, and the question's size against the screen.
#include "core/release/UpdateDocument.h"
#include "core/release/UpdateService.h"
#include "ui/TaskDialogBox.h"
#include "update/UpdateChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

QByteArray entry(const QByteArray& version, const QByteArray& log)
{
    return R"({"version": ")" + version +
           R"(", "updateType": 0, "updateTime": "1723999999", "updateLog": ")" + log + R"("})";
}

QByteArray document(const QByteArray& latest, const QByteArray& entries)
{
    return R"({"latestVersion": ")" + latest + R"(", "versions": [)" + entries + "]}";
}

QByteArray makeDocument(const QByteArray& name)
{
    if (name == "long-line") // 1.3 million characters of three UTF-8 bytes without a line break: 3.9 MB
        return document("1.2.0", entry("1.2.0", QByteArray("更").repeated(1'300'000)));
    if (name == "many-lines") {
        QByteArray log;
        for (int i = 0; i < 150'000; ++i)
            log += "第" + QByteArray::number(i) + "行\\r\\n";
        return document("1.2.0", entry("1.2.0", log));
    }
    if (name == "many-versions") {
        QByteArray entries;
        for (int i = 10'000; i > 0; --i) {
            if (!entries.isEmpty())
                entries += ',';
            entries += entry("2." + QByteArray::number(i), "修复了一些问题\\r\\n改进了界面");
        }
        return document("2.10000", entries);
    }
    return document("1.2.0", entry("1.2.0", "修复了一些问题"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray name = argc > 1 ? QByteArray(argv[1]) : QByteArray("small");
    const int timeoutSeconds = argc > 2 ? QByteArray(argv[2]).toInt() : 600;
    const QByteArray bytes = makeDocument(name);

    // Stops the run when the question is not shown in time, as a user would give up.
    QTimer::singleShot(timeoutSeconds * 1000, [&] {
        std::printf("%s: %lld bytes, question not shown within %d s\n", name.constData(),
                    static_cast<long long>(bytes.size()), timeoutSeconds);
        std::fflush(stdout);
        std::_Exit(1);
    });

    QElapsedTimer clock;
    clock.start();
    const std::optional<UpdateDocument> parsed = UpdateDocument::parse(bytes);
    if (!parsed) {
        std::printf("%s: the document was refused\n", name.constData());
        return 1;
    }
    const qint64 parsedMs = clock.elapsed();
    const QString body = QStringLiteral("当前版本：1.1.0\r\n") +
                         versionText(parsed->versionsNewerThan(QStringLiteral("1.1.0"))) +
                         QStringLiteral("是否更新到最新版？");
    qint64 shownMs = -1;
    QSize size;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        box->repaint();
        shownMs = clock.elapsed();
        size = box->frameGeometry().size();
        box->button(QMessageBox::Cancel)->click();
    });
    TaskDialogBox(TaskDialogKind::Question, QStringLiteral("新版本更新提示！"), body);
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    std::printf(
        "%s: %lld bytes, parsed after %lld ms, question shown after %lld ms, %dx%d on a %dx%d screen\n",
        name.constData(), static_cast<long long>(bytes.size()), static_cast<long long>(parsedMs),
        static_cast<long long>(shownMs), size.width(), size.height(), screen.width(), screen.height());
    return shownMs < 0 ? 1 : 0;
}
