/*
 * Tests JsonDocument, which parses JSON text and reads any scalar as text through a path of dotted
 * member names and bracketed indexes. A path that ends on an object, array or null, or that steps
 * through the wrong kind of value, reads as an empty string. Numbers come back in a short form. A
 * failed parse, nesting that is too deep and oversized input all leave the document empty, and an
 * optional list of member names limits which members are kept at every depth.
 */
#include "core/calendars/JsonDocument.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One document holds every kind of value the path table reads: nested members and arrays, numbers
// at the edges of 64-bit and double range, literals, non-ASCII keys, an empty key, and keys with a
// blank or an escaped quote.
const QString documentText = uR"({
  "data": {"size": 3, "result": [
    {"name": "甲", "status": 3},
    {"name": "乙", "status": "3"},
    {"name": null, "status": 7}
  ]},
  "int": 12, "float": 12.0, "pi": 3.14159, "tenth": 0.1, "third": 0.3333333333333333,
  "big": 18446744073709551615, "neg": -9223372036854775808, "beyond": 18446744073709551616,
  "huge": 1e300, "small": 1.5e-7, "tinyFixed": 0.000001, "e21": 1e21, "million": 1e6, "minusZero": -0.0,
  "t": true, "f": false, "n": null,
  "obj": {"a": 1}, "arr": [1, [2, [3]]],
  "中文键": {"名称": "值", "比赛ID": 2871},
  "": {"": "empty keys"},
  "key with space": "x",
  "quote\"d": "escaped key"
})"_s;

struct PathCase
{
    const char* path;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << '"' << c.path << '"';
}

class JsonPaths : public ::testing::TestWithParam<PathCase>
{
protected:
    // Parsed once for the whole suite into a function-local static that every parameter shares.
    static void SetUpTestSuite() { ASSERT_TRUE(document().parse(documentText)); }
    static JsonDocument& document()
    {
        static JsonDocument instance;
        return instance;
    }
};

TEST_P(JsonPaths, ReadsTheTextAtThePath)
{
    EXPECT_EQ(document().textAt(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().expected));
}

// Integers keep their exact digits, even past 64 bits. Doubles read in short form: 12.0 reads 12,
// 1e6 reads 1000000 and 1e21 reads 1e+21, and -0.0 keeps its sign. The path . is the empty key
// followed by the empty key. [00] is accepted as 0, while [+1], [-1], [] and an out-of-range index
// are not. Keys are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonPaths,
    ::testing::Values(
        // members and indexes
        PathCase{"data.size", "3"}, PathCase{"data.result[0].name", "甲"},
        PathCase{"data.result[1].name", "乙"}, PathCase{"data.result[0].status", "3"},
        PathCase{"data.result[1].status", "3"}, PathCase{"data.result[00].name", "甲"},
        PathCase{"arr[1][1][0]", "3"}, PathCase{"arr[1][0]", "2"}, PathCase{"中文键.名称", "值"},
        PathCase{"中文键.比赛ID", "2871"}, PathCase{".", "empty keys"}, PathCase{"key with space", "x"},
        PathCase{"quote\"d", "escaped key"},
        // numbers and booleans
        PathCase{"int", "12"}, PathCase{"float", "12"}, PathCase{"pi", "3.14159"}, PathCase{"tenth", "0.1"},
        PathCase{"third", "0.3333333333333333"}, PathCase{"big", "18446744073709551615"},
        PathCase{"neg", "-9223372036854775808"}, PathCase{"beyond", "18446744073709551616"},
        PathCase{"huge", "1e+300"}, PathCase{"small", "1.5e-07"}, PathCase{"tinyFixed", "0.000001"},
        PathCase{"e21", "1e+21"}, PathCase{"million", "1000000"}, PathCase{"minusZero", "-0"},
        PathCase{"t", "true"}, PathCase{"f", "false"},
        // missing
        PathCase{"", ""}, PathCase{"obj", ""}, PathCase{"arr", ""}, PathCase{"n", ""}, PathCase{"n.x", ""},
        PathCase{"n[0]", ""}, PathCase{"data.result[2].name", ""}, PathCase{"data.result[3].name", ""},
        PathCase{"data.result[-1].name", ""}, PathCase{"data.result[x].name", ""},
        PathCase{"data.result[].name", ""}, PathCase{"data.result[+1].name", ""},
        PathCase{"data.result[99999999999999999999].name", ""}, PathCase{"data.result[0]name", ""},
        PathCase{"data.result[0", ""}, PathCase{"data.missing", ""}, PathCase{"data.size.x", ""},
        PathCase{"data.size[0]", ""}, PathCase{"data.result.name", ""}, PathCase{"data[0]", ""},
        PathCase{"[0]", ""}, PathCase{"data.", ""}, PathCase{"Data.size", ""}));

TEST(JsonDocumentRootArray, LeadingIndexStepsIndexTheRootArray)
{
    QString text = u"["_s;
    for (int i = 0; i < 7; ++i)
        text +=
            (i ? u","_s : QString()) + u"{\"比赛名称\": \"第%1场\", \"比赛权重\": %2}"_s.arg(i).arg(i * 2.5);
    text += u"]"_s;
    const JsonDocument document(text);
    EXPECT_EQ(document.textAt(u"[0].比赛名称"_s), u"第0场"_s);
    EXPECT_EQ(document.textAt(u"[6].比赛名称"_s), u"第6场"_s);
    EXPECT_EQ(document.textAt(u"[3].比赛权重"_s), u"7.5"_s);
    EXPECT_EQ(document.textAt(u"[2].比赛权重"_s), u"5"_s);
    EXPECT_EQ(document.textAt(u"[7].比赛名称"_s), QString());
    EXPECT_EQ(document.textAt(u"[-1].比赛名称"_s), QString());
    // Without a leading index, a root array has no members to name.
    EXPECT_EQ(document.textAt(u"比赛名称"_s), QString());
}

TEST(JsonDocumentRoot, ScalarRootIsTheEmptyPath)
{
    // An empty path reads the root itself.
    EXPECT_EQ(JsonDocument(u"12"_s).textAt({}), u"12"_s);
    EXPECT_EQ(JsonDocument(u"\"文本\""_s).textAt({}), u"文本"_s);
    const JsonDocument nullRoot(u"null"_s);
    // null parses into a document that is not empty, yet it reads as empty text.
    EXPECT_FALSE(nullRoot.isEmpty());
    EXPECT_EQ(nullRoot.textAt({}), QString());
}

TEST(JsonDocumentParse, TextThatIsNotJsonLeavesTheDocumentEmpty)
{
    // Each text is rejected: empty or blank text, unclosed or extra brackets, HTML, a number
    // beyond double range and a leading zero.
    for (const QString& text : {QString(), u"   "_s, u"{"_s, u"[1,2"_s, u"{\"a\":1}}"_s,
                                u"<html>404</html>"_s, u"1e400"_s, u"{\"a\":01}"_s}) {
        JsonDocument document;
        // Each failing parse starts from a filled document, so the checks show the old content is
        // cleared.
        ASSERT_TRUE(document.parse(u"{\"a\":\"before\"}"_s));
        EXPECT_FALSE(document.parse(text)) << text.toStdString();
        EXPECT_TRUE(document.isEmpty()) << text.toStdString();
        EXPECT_EQ(document.textAt(u"a"_s), QString()) << text.toStdString();
        EXPECT_EQ(document.textAt({}), QString());
    }
}

TEST(JsonDocumentParse, ParseReplacesTheWholeContent)
{
    JsonDocument document(u"{\"a\":\"1\",\"b\":\"2\"}"_s);
    ASSERT_TRUE(document.parse(u"{\"a\":\"3\"}"_s));
    EXPECT_EQ(document.textAt(u"a"_s), u"3"_s);
    EXPECT_EQ(document.textAt(u"b"_s), QString());
}

QString nested(int depth, const QString& innermost)
{
    return QString(depth, u'[') + innermost + QString(depth, u']');
}

TEST(JsonDocumentLimits, NestingUpToTheLimitIsReadDeeperIsRejected)
{
    JsonDocument document;
    // Exactly maxDepth levels of arrays parse and read back through maxDepth [0] steps.
    ASSERT_TRUE(document.parse(nested(JsonDocument::maxDepth, u"\"deep\""_s)));
    QString path;
    for (int i = 0; i < JsonDocument::maxDepth; ++i)
        path += u"[0]"_s;
    EXPECT_EQ(document.textAt(path), u"deep"_s);

    EXPECT_FALSE(document.parse(nested(JsonDocument::maxDepth + 1, u"1"_s)));
    EXPECT_TRUE(document.isEmpty());
    // A hostile depth far beyond the limit is refused without touching the stack.
    EXPECT_FALSE(document.parse(nested(1'000'000, u"1"_s)));
    EXPECT_FALSE(document.parse(u"{\"a\":"_s.repeated(100'000) + u"1"_s + u"}"_s.repeated(100'000)));

    // Brackets inside strings, escaped quotes included, are not nesting.
    ASSERT_TRUE(document.parse(u"{\"a\":\"\\\"[[[[\", \"b\":\""_s + QString(2000, u'{') + u"\"}"_s));
    EXPECT_EQ(document.textAt(u"a"_s), u"\"[[[["_s);
}

TEST(JsonDocumentLimits, OversizedTextIsRejected)
{
    // One byte over maxTextBytes, yet valid JSON (a 1 followed by blanks), so only the size can
    // cause the refusal.
    QByteArray text(JsonDocument::maxTextBytes + 1, ' ');
    text[0] = '1';
    JsonDocument document;
    EXPECT_FALSE(document.parseUtf8(text));
    EXPECT_TRUE(document.isEmpty());
}

// A reader that needs a few fields keeps only those members, at every depth; the rest reads as missing.
TEST(JsonDocumentMembers, OnlyTheNamedMembersAreKept)
{
    const QByteArray text = R"({"code":0,"data":{"size":2,"result":[{"name":"甲","link":"l","status":1},
        {"name":"乙","readmore":{"name":"inner"},"status":"3"}]},"比赛名称":"x"})";
    JsonDocument document;
    // Members are kept by name alone, not by path. readmore is not listed, so its whole value is
    // dropped even though its inner member is called name.
    ASSERT_TRUE(document.parseUtf8(text, {"data", "size", "result", "name", "status", "比赛名称"}));
    EXPECT_EQ(document.textAt(u"data.size"_s), u"2"_s);
    EXPECT_EQ(document.textAt(u"data.result[0].name"_s), u"甲"_s);
    EXPECT_EQ(document.textAt(u"data.result[1].status"_s), u"3"_s);
    EXPECT_EQ(document.textAt(u"比赛名称"_s), u"x"_s);
    EXPECT_EQ(document.textAt(u"code"_s), QString());
    EXPECT_EQ(document.textAt(u"data.result[0].link"_s), QString());
    EXPECT_EQ(document.textAt(u"data.result[1].readmore.name"_s), QString());

    // Text that is not JSON stays refused, and an empty list keeps everything.
    EXPECT_FALSE(document.parseUtf8("{\"data\":", {"data"}));
    ASSERT_TRUE(document.parseUtf8(text, {}));
    EXPECT_EQ(document.textAt(u"data.result[1].readmore.name"_s), u"inner"_s);
}

} // namespace
