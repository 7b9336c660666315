// How long each keystroke in a list's search box keeps the user-interface thread busy, on the domestic
// page with a full calendar of 10,000 rows.
//
// The page is the program's own (DomesticListPage, offscreen unless QT_QPA_PLATFORM says otherwise),
// its rows handed to its sink as a feed load hands them. A keystroke is measured from the key event
// sent to the search box until the thread has nothing left to do for it: the filter, the count, the
// list's relayout and the repaint of the window. Each benchmark types a sequence of keystrokes into
// the box and reports the longest and the mean keystroke; the promise is that none takes 50 ms.
//
// Usage: vantrel_list_filter [--benchmark_repetitions=N ...]   (Google Benchmark's options)
#include "common/AppPaths.h"
#include "feeds/DomesticListPage.h"
#include "widgets/CompetitionListSearch.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int rowCount = 10000;

// A calendar of rowCount competitions with names, types, links and times of the feeds' kinds.
void fill(DomesticListPage& page)
{
    static const char16_t* const prefixes[] = {u"星河杯",  u"青岚CTF", u"云栖",   u"磐石杯", u"海棠杯",
                                               u"铸剑CTF", u"长风",    u"鲸落杯", u"北辰",   u"霜降CTF"};
    static const char16_t* const kinds[] = {u"网络安全挑战赛", u"冬季联赛", u"攻防邀请赛", u"Pwn 专项赛"};
    static const char16_t* const statuses[] = {u"报名未开始", u"报名进行中", u"报名已结束", u"比赛进行中",
                                               u"比赛已结束"};
    QList<QStringList> rows;
    QList<QStringList> searchTexts;
    for (int i = 0; i < rowCount; ++i) {
        const QString name = QStringLiteral("第%1届%2%3")
                                 .arg(i / 40 + 1)
                                 .arg(QString::fromUtf16(prefixes[i % 10]), QString::fromUtf16(kinds[i % 4]));
        const QString day = QStringLiteral("%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        rows.append({name, QStringLiteral("2026年11月%1日 09:00").arg(day),
                     QStringLiteral("2026-12-%1 18:00").arg(day),
                     QStringLiteral("2026年12月%1日 09:00").arg(day),
                     QStringLiteral("2026/12/%1 21:00").arg(day), QString::fromUtf16(statuses[i % 5])});
        searchTexts.append({i % 3 ? QStringLiteral("线上赛") : QStringLiteral("线下赛"),
                            QStringLiteral("https://event-%1.example.org/register?year=2026").arg(i)});
    }
    page.rowSink()->clearRows();
    page.rowSink()->appendSearchableRows(rows, searchTexts);
}

// Handles everything the thread has to do now: posted events, due timers (the list's delayed
// relayout) and the window's repaint.
void settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 50 && dispatcher->processEvents(QEventLoop::AllEvents); ++pass) {
    }
}

struct Keystroke
{
    Qt::Key key;
    QString text; // what an input method commits for it (a word at once for Chinese)
};

const QList<Keystroke>& typing()
{
    static const QList<Keystroke> keys = [] {
        QList<Keystroke> k;
        for (const char c : {'c', 't', 'f', ' ', '2', '0', '2', '6'})
            k.append({Qt::Key(QChar::fromLatin1(c).toUpper().unicode()), QString(QChar::fromLatin1(c))});
        for (int i = 0; i < 8; ++i)
            k.append(Keystroke{Qt::Key_Backspace, {}});
        k.append({Qt::Key_unknown, QStringLiteral("星河")});
        k.append({Qt::Key_Space, QStringLiteral(" ")});
        k.append({Qt::Key_unknown, QStringLiteral("线上")});
        k.append(Keystroke{Qt::Key_Escape, {}}); // clears the search: every row comes back
        return k;
    }();
    return keys;
}

struct Setup
{
    QTemporaryDir programDir;
    QWidget mainWindow;
    std::unique_ptr<DomesticListPage> page;
};

Setup& setup()
{
    static Setup* s = [] {
        auto* created = new Setup;
        AppPaths::setProgramDirectoryForTesting(created->programDir.path());
        created->mainWindow.resize(1163, 692);
        created->page =
            std::make_unique<DomesticListPage>(std::make_shared<FeedClient>(), &created->mainWindow, nullptr);
        created->page->resize(1000, 640);
        created->page->show();
        fill(*created->page);
        settle();
        return created;
    }();
    return *s;
}

// Types the sequence into the search box, each keystroke timed on its own; `sortColumn` >= 0 sorts the
// list by that column first.
void BM_SearchKeystrokes(benchmark::State& state)
{
    Setup& s = setup();
    QLineEdit* box = s.page->search()->searchBox();
    box->setFocus();
    if (state.range(0) >= 0 && s.page->search()->sortColumn() != state.range(0))
        s.page->search()->sortByColumn(int(state.range(0)));
    settle();
    double longestMs = 0;
    double totalMs = 0;
    qint64 keystrokes = 0;
    for (auto _ : state) {
        QElapsedTimer sequence;
        sequence.start();
        for (const Keystroke& key : typing()) {
            QElapsedTimer one;
            one.start();
            QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
            QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text);
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            settle();
            const double ms = double(one.nsecsElapsed()) / 1e6;
            longestMs = std::max(longestMs, ms);
            totalMs += ms;
            ++keystrokes;
        }
        state.SetIterationTime(double(sequence.nsecsElapsed()) / 1e9);
        if (!box->text().isEmpty())
            state.SkipWithError("the sequence did not end with an empty search box");
    }
    state.counters["longest_keystroke_ms"] = longestMs;
    state.counters["mean_keystroke_ms"] = keystrokes ? totalMs / double(keystrokes) : 0;
    state.counters["rows"] = s.page->list()->topLevelItemCount();
}
BENCHMARK(BM_SearchKeystrokes)
    ->Arg(-1)
    ->ArgName("feed_order")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_SearchKeystrokes)
    ->Arg(3)
    ->ArgName("sorted_by_start")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
