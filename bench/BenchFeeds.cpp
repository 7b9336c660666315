// Feed decoding speed: our Base64 reader against OpenSSL's EVP_DecodeBlock on the same text, and the
// whole domestic chain (Base64, percent layer, UTF-8, JSON parse, row reading) per MiB of feed.
#include "common/ResponseText.h"
#include "core/calendars/FeedClient.h"
#include "core/calendars/FeedDecoding.h"
#include "core/calendars/JsonDocument.h"

#include <QRandomGenerator>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace {

// One mebibyte, 1,048,576 bytes; the Base64 and feed inputs are sized from it.
constexpr qsizetype mib = 1024 * 1024;

// 1 MiB of Base64 text without line breaks (EVP_DecodeBlock reads no line breaks).
const QByteArray& base64MiB()
{
    // Built once on first use. 786,432 random bytes (mib / 4 * 3) encode to exactly 1,048,576
    // Base64 characters with no padding, because the byte count divides by 3. The fixed seed gives
    // the same text on every run.
    static const QByteArray text = [] {
        QByteArray data(mib / 4 * 3, Qt::Uninitialized);
        QRandomGenerator random(42);
        for (char& ch : data)
            ch = static_cast<char>(random.bounded(256));
        data.back() = 1;
        return data.toBase64();
    }();
    return text;
}

// Appends CR LF after every 76-character piece, the last piece included. The reserve matches this:
// for 1,048,576 characters there are 13,798 pieces, giving 27,596 extra bytes, and 1,048,576 / 38
// + 2 is also 27,596.
QByteArray wrapAt76(const QByteArray& text)
{
    QByteArray wrapped;
    wrapped.reserve(text.size() + text.size() / 38 + 2);
    for (qsizetype i = 0; i < text.size(); i += 76)
        wrapped += text.mid(i, 76) + "\r\n";
    return wrapped;
}

// Bytes processed counts Base64 input characters, not decoded bytes, so its rate compares directly
// with the OpenSSL benchmark on the same text.
void BM_DecodeFeedBase64(benchmark::State& state)
{
    const QByteArray& input = base64MiB();
    for (auto _ : state) {
        QByteArray out = decodeFeedBase64(input);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_DecodeFeedBase64);

// The same text with line breaks. Its byte count includes the CR LF pairs, so the rate shows what
// skipping them costs.
void BM_DecodeFeedBase64Wrapped(benchmark::State& state)
{
    const QByteArray input = wrapAt76(base64MiB());
    for (auto _ : state) {
        QByteArray out = decodeFeedBase64(input);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_DecodeFeedBase64Wrapped);

void BM_OpenSslDecodeBlock(benchmark::State& state)
{
    const QByteArray& input = base64MiB();
    // Allocated per run like ours, so both sides pay for their output buffer.
    for (auto _ : state) {
        // 1,048,576 / 4 * 3 gives 786,432 bytes, enough for unpadded input. Keeping both n and the
        // buffer alive stops the call being dropped.
        QByteArray out(input.size() / 4 * 3, Qt::Uninitialized);
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(input.constData()),
                                      static_cast<int>(input.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_OpenSslDecodeBlock);

// A domestic feed of about 1 MiB in its published layers.
const QByteArray& domesticFeedBody()
{
    // Built once. The JSON grows until its UTF-8 form reaches 786,432 bytes. It is then wrapped in
    // the layers the decoding chain undoes, from the outside in: Base64 with 76-character lines,
    // percent encoding, then UTF-8.
    static const QByteArray body = [] {
        QStringList entries;
        QString json;
        int count = 0;
        // This re-encodes the whole JSON on every pass. That only costs set-up time, since the
        // static is built once.
        while (json.toUtf8().size() < mib * 3 / 4) {
            entries << QStringLiteral(
                           "{\"name\":\"第%1届星河杯网络安全挑战赛\",\"link\":\"https://ctf%1.example.com/"
                           "\",\"type\":\"线上赛\",\"bmks\":\"2026年12月01日 09:00\",\"bmjz\":\"2026-12-25 "
                           "18:00\",\"bsks\":\"2026年12月27日 09:00\",\"bsjs\":\"2026年12月27日 "
                           "21:00\",\"readmore\":\"个人赛，奖金池 50% + 证书\",\"status\":%2}")
                           .arg(count)
                           .arg(count % 5);
            ++count;
            // The JSON is rebuilt only every 100 entries, so it always holds a multiple of 100
            // rows, and its size field equals that count.
            if (count % 100 == 0)
                json = QStringLiteral("{\"data\":{\"size\":%1,\"result\":[%2]}}")
                           .arg(count)
                           .arg(entries.join(u','));
        }
        return wrapAt76(json.toUtf8().toPercentEncoding().toBase64());
    }();
    return body;
}

void BM_DomesticDecodeAndParse(benchmark::State& state)
{
    const QByteArray& body = domesticFeedBody();
    for (auto _ : state) {
        JsonDocument document;
        // Runs the whole chain in the order the feed needs it: Base64 first, then the response
        // text layers, then the JSON parse.
        const bool ok = document.parse(decodeResponseText(decodeFeedBase64(body)));
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DomesticDecodeAndParse)->Unit(benchmark::kMillisecond);

void BM_DomesticDecodeParseAndRows(benchmark::State& state)
{
    const QByteArray& body = domesticFeedBody();
    for (auto _ : state) {
        JsonDocument document;
        document.parse(decodeResponseText(decodeFeedBase64(body)));
        // Each row is read through its index, as a list fill would do. The rows counter keeps the
        // count from the last iteration.
        const int rows = domesticRowCount(document);
        for (int i = 0; i < rows; ++i) {
            QStringList row = domesticRow(domesticCompetitionIn(document, i));
            benchmark::DoNotOptimize(row);
        }
        state.counters["rows"] = rows;
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DomesticDecodeParseAndRows)->Unit(benchmark::kMillisecond);

} // namespace
