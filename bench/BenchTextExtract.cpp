// Marker extraction against plain QString::indexOf on the same input: an event sheet of about 2 KB and
// a 1 MB text whose markers sit at its far end, so that every search runs over the whole text.
#include "common/TextExtract.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {
const QString NameMarker = QString::fromUtf8("比赛名称：");
const QString RemarkMarker = QString::fromUtf8("比赛备注：");
const QString LineEnd = QStringLiteral("\r\n");
const QString TimeSeparator = QString::fromUtf8("日");

QString sheetLines(int index)
{
    return QString::fromUtf8("比赛名称：第%1届网络安全挑战赛 CTF 😀\r\n"
                             "比赛链接：https://ctf.example.org/events/%1\r\n"
                             "比赛类型：团队赛|线上\r\n"
                             "报名开始：2024年8月5日 9:00\r\n"
                             "报名结束：2024年8月12日 18:00\r\n"
                             "比赛开始：2024年8月17日 9:00\r\n"
                             "比赛结束：2024年8月18日 21:00\r\n"
                             "其他说明：QQ群 123456789，请携带有效证件参加线下决赛。\r\n")
        .arg(index);
}

// About 2 KB in the file's code page: a few records, the remark line last.
const QString& sheet()
{
    static const QString text = [] {
        QString t;
        for (int i = 0; t.size() < 900; ++i)
            t += sheetLines(i).replace(NameMarker, QString::fromUtf8("赛事名称："));
        t += NameMarker + QString::fromUtf8("最后一场 FLAG{Final}\r\n") + RemarkMarker +
             QString::fromUtf8("无\r\n");
        return t;
    }();
    return text;
}

// About 1 MB (UTF-16), with the only markers at the end.
const QString& large()
{
    static const QString text = [] {
        QString t;
        t.reserve(520 * 1024);
        for (int i = 0; t.size() < 512 * 1024; ++i)
            t += sheetLines(i)
                     .replace(NameMarker, QString::fromUtf8("赛事名称："))
                     .replace(TimeSeparator, QStringLiteral("-"));
        t += NameMarker + QString::fromUtf8("最后一场 FLAG{Final}\r\n") + RemarkMarker +
             QString::fromUtf8("2024年8月5日\r\n");
        return t;
    }();
    return text;
}

const QString& input(int which)
{
    return which == 0 ? sheet() : large();
}

void setLabel(benchmark::State& state, const QString& text)
{
    state.SetLabel(text.size() < 4096 ? "sheet ~2 KB" : "text 1 MB");
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}

void BM_TextBetween(benchmark::State& state)
{
    const QString& text = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextBetween(text, RemarkMarker, LineEnd));
    setLabel(state, text);
}

void BM_IndexOfBetween(benchmark::State& state)
{
    const QString& text = input(int(state.range(0)));
    for (auto _ : state) {
        QString result;
        const qsizetype left = text.indexOf(RemarkMarker);
        if (left >= 0) {
            const qsizetype inner = left + RemarkMarker.size();
            const qsizetype right = text.indexOf(LineEnd, inner);
            if (right >= 0)
                result = text.mid(inner, right - inner);
        }
        benchmark::DoNotOptimize(result);
    }
    setLabel(state, text);
}

void BM_TextLeftOf(benchmark::State& state)
{
    const QString& text = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLeftOf(text, NameMarker));
    setLabel(state, text);
}

void BM_IndexOfLeftOf(benchmark::State& state)
{
    const QString& text = input(int(state.range(0)));
    for (auto _ : state) {
        const qsizetype at = text.indexOf(NameMarker);
        benchmark::DoNotOptimize(at < 0 ? QString() : text.left(at));
    }
    setLabel(state, text);
}

// The last occurrence: the marker stands once at the very start so that the backward search crosses
// the whole text.
void BM_TextRightOf(benchmark::State& state)
{
    const QString marker = QString::fromUtf8("日志：");
    const QString text = marker + input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextRightOf(text, marker));
    setLabel(state, text);
}

void BM_LastIndexOfRightOf(benchmark::State& state)
{
    const QString marker = QString::fromUtf8("日志：");
    const QString text = marker + input(int(state.range(0)));
    for (auto _ : state) {
        const qsizetype at = text.lastIndexOf(marker);
        benchmark::DoNotOptimize(at < 0 ? QString() : text.mid(at + marker.size()));
    }
    setLabel(state, text);
}

// Ignore case (ASCII letters only) walks the text character by character; QString's own
// case-insensitive search folds all of Unicode.
void BM_TextLeftOfIgnoreCase(benchmark::State& state)
{
    const QString& text = input(int(state.range(0)));
    const QString marker = QStringLiteral("flag{fINAL}");
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLeftOf(text, marker, 0, true));
    setLabel(state, text);
}

void BM_IndexOfIgnoreCase(benchmark::State& state)
{
    const QString& text = input(int(state.range(0)));
    const QString marker = QStringLiteral("flag{fINAL}");
    for (auto _ : state) {
        const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(at < 0 ? QString() : text.left(at));
    }
    setLabel(state, text);
}
} // namespace

BENCHMARK(BM_TextBetween)->Arg(0)->Arg(1);
BENCHMARK(BM_IndexOfBetween)->Arg(0)->Arg(1);
BENCHMARK(BM_TextLeftOf)->Arg(0)->Arg(1);
BENCHMARK(BM_IndexOfLeftOf)->Arg(0)->Arg(1);
BENCHMARK(BM_TextRightOf)->Arg(0)->Arg(1);
BENCHMARK(BM_LastIndexOfRightOf)->Arg(0)->Arg(1);
BENCHMARK(BM_TextLeftOfIgnoreCase)->Arg(0)->Arg(1);
BENCHMARK(BM_IndexOfIgnoreCase)->Arg(0)->Arg(1);
