#include "common/AppPaths.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "core/personal/EventActions.h"
#include "core/personal/EventStatus.h"
#include "core/personal/EventStore.h"

#include <QDir>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// One DateTimeText read per iteration, for each kind of text the program meets.
void BM_DateTimeText(benchmark::State& state, const char16_t* input)
{
    const QString text = QString::fromUtf16(input);
    for (auto _ : state)
        benchmark::DoNotOptimize(DateTimeText(text));
}

BENCHMARK_CAPTURE(BM_DateTimeText, canonical, u"2024年08月01日18时45分");
BENCHMARK_CAPTURE(BM_DateTimeText, dashes_seconds, u"2024-08-01 18:45:30");
BENCHMARK_CAPTURE(BM_DateTimeText, full_width, u"２０２４－０８－０１　１８：４５");
BENCHMARK_CAPTURE(BM_DateTimeText, unreadable_entered_form, u"2024年08月01日 18:45");
BENCHMARK_CAPTURE(BM_DateTimeText, empty, u"");

void BM_NormaliseThenRead(benchmark::State& state)
{
    const QString text = QStringLiteral("2024年08月01日 18:45");
    for (auto _ : state)
        benchmark::DoNotOptimize(DateTimeText(normaliseEventTime(text).text));
}
BENCHMARK(BM_NormaliseThenRead);
} // namespace

// ---- Reading grss.ini with many events ----

namespace {
// A program directory whose Data/grss.ini holds `count` events with Chinese names and all eight keys,
// the statuses cycling through the five phases.
class ManyEvents
{
public:
    explicit ManyEvents(int count)
    {
        AppPaths::setProgramDirectoryForTesting(m_dir.path());
        QDir().mkpath(AppPaths::dataDirectory());
        write(count);
    }
    ~ManyEvents() { AppPaths::setProgramDirectoryForTesting({}); }

    // (Re)writes grss.ini. Every event is over (its times lie in 2024) while four in five store another
    // phase: a list fill finds those phases out of date.
    static void write(int count)
    {
        const QString statuses[] = {QStringLiteral("报名未开始"), QStringLiteral("报名进行中"),
                                    QStringLiteral("报名已结束"), QStringLiteral("比赛进行中"),
                                    QStringLiteral("比赛已结束")};
        QString text;
        for (int i = 0; i < count; ++i) {
            text += QStringLiteral("[第%1届网络安全技能大赛]\r\n").arg(i);
            text += QStringLiteral("报名开始=2024年08月01日18时45分\r\n报名截止=2024年08月20日00时00分\r\n"
                                   "比赛开始=2024年9月1日9时05分\r\n比赛结束=2024年9月2日18时00分\r\n");
            text += QStringLiteral("比赛状态=") + statuses[i % 5] + QStringLiteral("\r\n");
            text += QStringLiteral("比赛链接=https://ctf.example.org/%1\r\n比赛类型=线上赛\r\n"
                                   "其他说明=组队参赛，3人一队\r\n")
                        .arg(i);
        }
        writeFileAtomically(EventStore::profilePath(), CodePage::fromUnicode(text));
    }

private:
    QTemporaryDir m_dir;
};

// The home page's count: one pass over the file.
void BM_CountEventStatuses(benchmark::State& state)
{
    const ManyEvents events(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(EventStore::countEventStatuses());
}
BENCHMARK(BM_CountEventStatuses)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The list fill: every event with its eight keys in one pass.
void BM_ReadAllEvents(benchmark::State& state)
{
    const ManyEvents events(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(EventStore::readAllEvents());
}
BENCHMARK(BM_ReadAllEvents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The way the count was made before: list the sections, then read each event's status on its own,
// re-reading and re-scanning the file for every event (quadratic; 10,000 events run once).
void BM_CountEventStatusesOneReadPerEvent(benchmark::State& state)
{
    const ManyEvents events(int(state.range(0)));
    for (auto _ : state) {
        QHash<QString, int> counts;
        for (const QString& name : EventStore::listEvents())
            ++counts[EventStore::readEventField(name, EventKeys::比赛状态)];
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_CountEventStatusesOneReadPerEvent)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountEventStatusesOneReadPerEvent)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

// ---- The personal list's fill ----

namespace {
// The whole fill of the list as the page and the start-up loader run it: every event's row with the
// phase computed now. The stored phases are right after the first fill, so the iterations measured
// rewrite nothing, as a refresh of an unchanged list does.
void BM_ReadEventRows(benchmark::State& state)
{
    const ManyEvents events(int(state.range(0)));
    EventActions::readEventRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(EventActions::readEventRows());
}
BENCHMARK(BM_ReadEventRows)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The first fill after the user was away: four in five stored phases are out of date and all of them
// are stored in one rewrite of grss.ini (the start-up of a program with that many events waits for it).
void BM_ReadEventRowsStalePhases(benchmark::State& state)
{
    const int count = int(state.range(0));
    const ManyEvents events(count);
    for (auto _ : state) {
        state.PauseTiming();
        ManyEvents::write(count);
        state.ResumeTiming();
        benchmark::DoNotOptimize(EventActions::readEventRows());
    }
}
BENCHMARK(BM_ReadEventRowsStalePhases)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same fill storing each changed phase on its own, one rewrite and sync of grss.ini per event, as
// the list fill did before (10,000 events run once).
void BM_ReadEventRowsStalePhasesOneWriteEach(benchmark::State& state)
{
    const int count = int(state.range(0));
    const ManyEvents events(count);
    for (auto _ : state) {
        state.PauseTiming();
        ManyEvents::write(count);
        state.ResumeTiming();
        const QList<PersonalEvent> stored = EventStore::readAllEvents();
        for (const PersonalEvent& event : stored) {
            EventTimes times = event.times;
            const QString phase = eventPhase(times);
            if (!phase.isEmpty() && phase != event.比赛状态)
                EventStore::writeEventField(event.name, EventKeys::比赛状态, phase);
        }
    }
}
BENCHMARK(BM_ReadEventRowsStalePhasesOneWriteEach)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEventRowsStalePhasesOneWriteEach)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
