#include "EventStatus.h"

#include <QString>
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
