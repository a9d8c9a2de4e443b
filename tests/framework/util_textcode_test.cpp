/*
 * Checks the text-encoding helpers: stepping through and decoding UTF-8 one sequence at a time,
 * decoding UTF-16 code points, mapping charset ids to code pages, and converting strings between
 * code pages. The conversion checks include the size query made with no buffer. The cases also
 * cover which malformed inputs are rejected, how far a reader moves past them, and the results for
 * empty, null and unknown input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/util/TextCode.h"
#include "platform/KitText.h"

namespace {

// The bytes and their terminating zero in a heap block of exactly that size, so that the
// address sanitizer catches a read past the terminator.
std::unique_ptr<char[]> ExactText(const std::string& bytes) {
    auto block = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(block.get(), bytes.c_str(), bytes.size() + 1);
    return block;
}

// Describes one UTF-8 sequence: the length GetUtf8CharLength reports, whether DecodeUtf8Char
// accepts it, and the 16-bit unit it yields when it does.
struct Utf8Case {
    const char* name;
    std::string bytes;
    int length;
    bool decodes;
    char16_t unit;
};

TEST(Utf8, LengthAndDecodingOfOneSequence) {
    // Length 0 marks both the terminator and sequences rejected outright (overlong, surrogate,
    // above U+10FFFF, leads F5 and FF). A stray continuation or a C0 or C1 lead counts 1, and a
    // sequence cut short counts the bytes before the break. Four-byte sequences decode to their
    // low 16 bits only.
    const Utf8Case cases[] = {
        {"end of text", "", 0, true, 0},
        {"ASCII", "A", 1, true, u'A'},
        {"smallest two-byte", "\xC2\x80", 2, true, 0x80},
        {"e acute", "\xC3\xA9", 2, true, 0xE9},
        {"largest two-byte", "\xDF\xBF", 2, true, 0x7FF},
        {"hiragana a", "\xE3\x81\x82", 3, true, 0x3042},
        {"last before surrogates", "\xED\x9F\xBF", 3, true, 0xD7FF},
        {"U+FFFF", "\xEF\xBF\xBF", 3, true, 0xFFFF},
        {"U+1F600 keeps low 16 bits", "\xF0\x9F\x98\x80", 4, true, 0xF600},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4, true, 0xFFFF},
        {"overlong three-byte", "\xE0\x80\x80", 0, false, 0},
        {"surrogate as UTF-8", "\xED\xA0\x80", 0, false, 0},
        {"overlong four-byte", "\xF0\x80\x80\x80", 0, false, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, false, 0},
        {"lead F5", "\xF5\x80\x80\x80", 0, false, 0},
        {"byte FF", "\xFF", 0, false, 0},
        {"lone continuation", "\x80", 1, false, 0},
        {"overlong lead C0", "\xC0\xAF", 1, false, 0},
        {"overlong lead C1", "\xC1\xBF", 1, false, 0},
        {"cut short by a letter", "\xE3\x81" "A", 2, false, 0},
        {"cut short by the end", "\xE3\x81", 2, false, 0},
        {"lead at the end", "\xE3", 1, false, 0},
        {"two-byte lead then letter", "\xC3" "A", 1, false, 0},
        {"four-byte cut after three", "\xF0\x9F\x98" "A", 3, false, 0},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = ExactText(c.bytes);
        EXPECT_EQ(GetUtf8CharLength(text.get()), c.length);
        char16_t unit = 0x1234;
        EXPECT_EQ(DecodeUtf8Char(text.get(), unit), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(unit, c.unit);
        }
    }
}

TEST(Utf8, WalkingATextByLengthsVisitsEveryCharacter) {
    auto text = ExactText("a\xC3\xA9\xE3\x81\x82z");
    std::u16string decoded;
    for (const char* p = text.get(); *p;) {
        const int n = GetUtf8CharLength(p);
        // A length of 0 would leave p where it is and loop for ever, so the walk stops the test
        // instead.
        ASSERT_GT(n, 0);
        char16_t unit;
        ASSERT_TRUE(DecodeUtf8Char(p, unit));
        decoded += unit;
        p += n;
    }
    EXPECT_EQ(decoded, u"a\u00E9\u3042z");
}

TEST(Utf16, UnitsAndSurrogatePairs) {
    struct Case { std::u16string units; uint32_t codePoint; };
    // A high and a low surrogate combine as ((high - 0xD800) << 10) + (low - 0xDC00) + 0x10000.
    // For 0xD83D, 0xDE00 that is 0xF400 + 0x200 + 0x10000 = 0x1F600, and the 'A' case below uses
    // the same formula.
    const Case cases[] = {
        {u"\u3042", 0x3042},
        {{char16_t(0xD83D), char16_t(0xDE00)}, 0x1F600},
        {{char16_t(0xD800), char16_t(0xDC00)}, 0x10000},
        {{char16_t(0xDBFF), char16_t(0xDFFF)}, 0x10FFFF},
        {{char16_t(0xDC00)}, 0xDC00},  // a lone low surrogate is returned as it is
        // Kept: a high surrogate takes whatever follows as its partner.
        {{char16_t(0xD800), u'A'}, 0x41u - 0xDC00u + 0x10000u},
        {u"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf16Char(c.units.c_str()), c.codePoint) << std::hex << c.codePoint;
}

TEST(CodePage, TableAndConfiguredIds) {
    struct Case { int id, page; };
    // Ids 0 and 1 stand for the configured source and destination ids, and here they give the same
    // pages as ids 2 and 6. Ids past the table, and negative ids, give page 0.
    const Case cases[] = {{0, 932},  {1, 1200},  {2, 932},    {3, 936},    {4, 949},    {5, 950},  {6, 1200},
                          {7, 1201}, {8, 32765}, {9, 65001}, {10, 32766}, {11, 32767}, {12, 0},  {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetCodePage(c.id), c.page) << c.id;
}

TEST(CodePage, ConfiguredIdsFollowTheGlobals) {
    g_SourceCharset = 9;
    g_DestCharset = 7;
    EXPECT_EQ(GetCodePage(0), 65001);
    EXPECT_EQ(GetCodePage(1), 1201);
    // A configuration naming itself gives no page rather than looking itself up for ever.
    g_SourceCharset = 0;
    g_DestCharset = 1;
    EXPECT_EQ(GetCodePage(0), 0);
    EXPECT_EQ(GetCodePage(1), 0);
}

TEST(ToWideString, ShiftJisToUtf16) {
    struct Case { const char* name; const char* text; std::u16string wide; };
    // A lead byte with nothing after it makes the whole conversion come back empty, not just the
    // text before it.
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "Kaliso 2", u"Kaliso 2"},
        {"hiragana", "\x82\xA0\x82\xA2\x82\xA4", u"\u3042\u3044\u3046"},
        {"half-width katakana", "\xB1\xB2", u"\uFF71\uFF72"},
        {"code page 932 extension (circled 1)", "\x87\x40", u"\u2460"},
        {"backslash and tilde stay ASCII", "\\~", u"\\~"},
        {"cut-off lead byte", "ab\x82", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToWideString(c.text), c.wide);
    }
}

TEST(ToWideString, OtherConfigurationsAndRefusals) {
    EXPECT_EQ(ToWideString(nullptr), u"");
    g_SourceCharset = 9;  // UTF-8
    EXPECT_EQ(ToWideString("\xC3\xA9t\xC3\xA9"), u"\u00E9t\u00E9");
    g_DestCharset = 12;  // no page
    EXPECT_EQ(ToWideString("abc"), u"");
    // Id 8 maps to page 32765, which ConvertStringCodePage also rejects with -1 below.
    g_DestCharset = 8;  // a page the converter does not know
    EXPECT_EQ(ToWideString("abc"), u"");
}

TEST(ConvertStringCodePage, SizeQueryCountsTheTerminator) {
    // With a null buffer the result is the output's byte count plus its terminator. Three UTF-16
    // units take 6 bytes and the terminator 2, giving 8, and the empty string still needs 2.
    EXPECT_EQ(ConvertStringCodePage(932, "abc", 1200, nullptr), 8);
    EXPECT_EQ(ConvertStringCodePage(932, "", 1200, nullptr), 2);
    EXPECT_EQ(ConvertStringCodePage(932, "\x82\xA0", 65001, nullptr), 4);

    char buffer[4];
    ASSERT_EQ(ConvertStringCodePage(932, "\x82\xA0", 65001, buffer), 4);
    EXPECT_EQ(std::string(buffer), "\xE3\x81\x82");
}

TEST(ConvertStringCodePage, WideSourcesAndUnknownPages) {
    const char16_t wide[] = u"\u3042A";
    // The UTF-16 array is passed as bytes, and page 1200 makes the converter read it as 16-bit
    // units. The result of 4 is two bytes for the first character, one for 'A' and one for the
    // terminator.
    const char* bytes = reinterpret_cast<const char*>(wide);
    EXPECT_EQ(ConvertStringCodePage(1200, bytes, 932, nullptr), 4);
    char sjis[4];
    ASSERT_EQ(ConvertStringCodePage(1200, bytes, 932, sjis), 4);
    EXPECT_EQ(std::string(sjis), "\x82\xA0" "A");

    // Each failure returns -1: an unknown source page, page 0 as the target, or a null source.
    EXPECT_EQ(ConvertStringCodePage(32765, "abc", 1200, nullptr), -1);
    EXPECT_EQ(ConvertStringCodePage(932, "abc", 0, nullptr), -1);
    EXPECT_EQ(ConvertStringCodePage(932, nullptr, 1200, nullptr), -1);
}

}  // namespace
