// Message text layout with the game's layout values and a font of known metrics: where the
// characters go, when each letter shows and when a message is complete.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "adv/AdvAllocator.h"
#include "adv/TextLayout.h"
#include "adv/zemzemADVDrawLayer.h"
#include "support/FakeTalkFont.h"

using testsupport::FakeTalkFont;

namespace {

// The message body's clip on the talk screen, and a position for it.
const CADVRect kClip = zemzemADVDrawLayer::kMessageClip;
const CADVPoint kPos(318, 500);
// The first line sits one ruby height below the position.
constexpr float kLine0 = 512;

stMessageLayout GameLayout() {
    stMessageLayout layout;
    SetGameMessageLayout(layout);
    return layout;
}

class TextLayout : public ::testing::Test {
protected:
    TextLayout() : m_Layout(GameLayout()) {}

    SentStringLayout Message(const std::string& text, int minimumTime = 0) {
        SentStringLayout message;
        message.Build(m_Layout, m_Font, kPos, text, minimumTime, 0xFFFFFFFF, &kClip);
        return message;
    }
    // The characters of a kind, in order.
    static std::vector<stLayoutObject> Chars(const ADVVector<stLayoutObject>& objects,
                                             eMessageType kind = MESSAGE_TEXT) {
        std::vector<stLayoutObject> out;
        for (const auto& o : objects)
            if (o.m_Kind == kind) out.push_back(o);
        return out;
    }
    static std::vector<uint32_t> Reveals(const SentStringLayout& message) {
        std::vector<uint32_t> out;
        for (const auto& o : Chars(message.m_Children)) out.push_back(o.m_Reveal);
        return out;
    }
    // Steps until the message is no longer busy; the number of steps taken.
    static int StepsToComplete(SentStringLayout& message) {
        int steps = 0;
        while (message.IsMessageBusy() != 0 && steps < 100000) {
            message.Step(false);
            ++steps;
        }
        return steps;
    }

    stMessageLayout m_Layout;
    FakeTalkFont m_Font;
};

TEST_F(TextLayout, LineHeightAndFontFallback) {
    EXPECT_EQ(GetLineHeight(m_Layout), 46);
    // Size 24 has no sheet: text is measured with 26 while lines and ruby use 24 and 12.
    const auto message = Message("あい");
    const auto chars = Chars(message.m_Children);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_FLOAT_EQ(chars[0].m_Position.m_X, 318);
    EXPECT_FLOAT_EQ(chars[0].m_Position.m_Y, kLine0);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_X, 344);
    EXPECT_FLOAT_EQ(message.m_Size.m_W, 52);
    EXPECT_FLOAT_EQ(message.m_Size.m_H, 36);
    EXPECT_EQ(m_Font.GetSize(), 26);
}

TEST_F(TextLayout, LettersShowOneFrameApart) {
    auto message = Message("あいうえお");
    EXPECT_EQ(Reveals(message), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(message.IsMessageBusy(), 125);
    const auto last = Chars(message.m_Children).back();
    EXPECT_FALSE(message.IsShown(last, 4));
    EXPECT_TRUE(message.IsShown(last, 5));
    // The font changes around the text show from the start.
    EXPECT_EQ(message.m_Children.front().m_Kind, MESSAGE_TEXT_OPTION);
    EXPECT_EQ(message.m_Children.front().m_Reveal, 0u);
}

struct CompletionCase {
    bool autoMode;
    int minimumTime;
    int steps;
};

TEST_F(TextLayout, CompletesAfterItsLastLetterOrInAutoModeAfterTheWait) {
    const CompletionCase cases[] = {
        {false, 0, 6},
        {true, 0, 125},
        // A 200-frame voice plus the extra wait.
        {true, 215, 215},
        {false, 215, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "auto " << c.autoMode << " minimum " << c.minimumTime);
        m_Layout.m_Auto = c.autoMode;
        auto message = Message("あいうえお", c.minimumTime);
        EXPECT_EQ(StepsToComplete(message), c.steps);
    }
}

TEST_F(TextLayout, FastDisplayShowsEverythingAndCompletes) {
    auto message = Message("あいうえお");
    message.Step(false);
    message.Step(true);
    EXPECT_EQ(message.IsMessageBusy(), 0);
    for (const auto& o : message.m_Children) EXPECT_TRUE(message.IsShown(o, 0));
}

struct TimingCase {
    const char* text;
    std::vector<uint32_t> reveals;
    int timer;  // at the end of the build
};

TEST_F(TextLayout, PauseCharactersHoldTheNextLetterBack) {
    const TimingCase cases[] = {
        {"……あ", {1, 2, 14}, 134},
        {"、あ", {1, 13}, 133},
        {"、、、あ", {1, 2, 3, 15}, 135},
        {"あ。", {1, 2}, 122},
        // A font change between two pause characters breaks the run.
        {"。<red>。</red>あ", {1, 13, 25}, 145},
        // Ruby letters take no time.
        {"<rubi:かな>字</rubi>あ", {1, 2}, 122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto message = Message(c.text);
        EXPECT_EQ(Reveals(message), c.reveals);
        EXPECT_EQ(message.IsMessageBusy(), c.timer);
    }
}

TEST_F(TextLayout, PunctuationSpacingFollowsTheLastEndOfPhraseMark) {
    m_Layout.m_PunctuationSpacing = 5;
    struct Case {
        const char* text;
        std::vector<float> xs;
    } cases[] = {
        {"。あ", {318, 349}},
        // "、" pauses but is no end-of-phrase mark.
        {"、あ", {318, 344}},
        {"。。あ", {318, 344, 375}},
        {"あ！", {318, 344}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<float> xs;
        for (const auto& o : Chars(Message(c.text).m_Children)) xs.push_back(o.m_Position.m_X);
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(TextLayout, LineFeedsAndWrapping) {
    auto chars = Chars(Message("あ\nい").m_Children);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_X, 318);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_Y, kLine0 + 46);

    // 25 full-width characters reach 968; the 26th would pass 975.
    std::string line;
    for (int i = 0; i < 26; ++i) line += "あ";
    chars = Chars(Message(line).m_Children);
    EXPECT_FLOAT_EQ(chars[24].m_Position.m_X, 942);
    EXPECT_FLOAT_EQ(chars[24].m_Position.m_Y, kLine0);
    EXPECT_FLOAT_EQ(chars[25].m_Position.m_X, 318);
    EXPECT_FLOAT_EQ(chars[25].m_Position.m_Y, kLine0 + 46);

    // A ruby base that would pass the edge moves to the next line whole.
    std::string ruby;
    for (int i = 0; i < 24; ++i) ruby += "あ";
    const auto message = Message(ruby + "<rubi:かんじ>漢字</rubi>");
    chars = Chars(message.m_Children);
    ASSERT_EQ(chars.size(), 26u);
    for (int i = 24; i < 26; ++i) {
        EXPECT_FLOAT_EQ(chars[i].m_Position.m_Y, kLine0 + 46);
        EXPECT_FLOAT_EQ(chars[i].m_Position.m_X, 318 + 26 * (i - 24));
    }
    EXPECT_FLOAT_EQ(Chars(message.m_Children, MESSAGE_RUBI)[0].m_Position.m_Y, kLine0 + 46 - 12);
}

TEST_F(TextLayout, RubyIsCentredOverItsBaseAndDoesNotPushTheText) {
    struct Case {
        const char* text;
        float rubyX;     // of the first ruby character
        float afterX;    // of the character after the ruby
    } cases[] = {
        // 26 wide base, 36 wide ruby: overhangs by 5 on both sides.
        {"<rubi:かんじ>字</rubi>あ", 318 - 5, 344},
        // 13 - 24 = -11: -5.5 truncated toward zero.
        {"<rubi:かな>a</rubi>あ", 318 - 5, 331},
        {"<rubi:か>字字</rubi>あ", 318 + 20, 370},
        // A base of option tags is measured in the font they select: 2 x 19 condensed.
        {"<rubi:かんじ><tume>字<red>字</red></tume></rubi>あ", 318 + 1, 356},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto message = Message(c.text);
        const auto ruby = Chars(message.m_Children, MESSAGE_RUBI);
        ASSERT_FALSE(ruby.empty());
        EXPECT_FLOAT_EQ(ruby[0].m_Position.m_X, c.rubyX);
        EXPECT_FLOAT_EQ(ruby[0].m_Position.m_Y, kLine0 - 12);
        EXPECT_FLOAT_EQ(Chars(message.m_Children).back().m_Position.m_X, c.afterX);
    }
    // The ruby's letters advance by the ruby sheet's cells.
    const auto ruby = Chars(Message("<rubi:かんじ>字</rubi>").m_Children, MESSAGE_RUBI);
    ASSERT_EQ(ruby.size(), 3u);
    EXPECT_FLOAT_EQ(ruby[1].m_Position.m_X - ruby[0].m_Position.m_X, 12);
    // Without a base a ruby produces nothing.
    EXPECT_TRUE(Chars(Message("<rubi:かな/>").m_Children, MESSAGE_RUBI).empty());
}

TEST_F(TextLayout, LetterSpacingFollowsEveryCharacterButNotTheMeasuredEnd) {
    m_Layout.m_LetterSpacing = 2;
    m_Layout.m_RubyLetterSpacing = 1;
    const auto message = Message("<rubi:かか>ab</rubi>あ");
    const auto chars = Chars(message.m_Children);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_X, 318 + 15);
    EXPECT_FLOAT_EQ(chars[2].m_Position.m_X, 318 + 30);
    // Base 13 + 2 + 13 = 28 wide, ruby 12 + 1 + 12 = 25: (28 - 25) / 2 = 1.5, truncated to 1.
    const auto ruby = Chars(message.m_Children, MESSAGE_RUBI);
    ASSERT_EQ(ruby.size(), 2u);
    EXPECT_FLOAT_EQ(ruby[0].m_Position.m_X, 319);
    EXPECT_FLOAT_EQ(ruby[1].m_Position.m_X, 332);
    // The out size ends after the last spacing.
    EXPECT_FLOAT_EQ(message.m_Size.m_W, 58);
}

TEST_F(TextLayout, FontChangesAroundOptionsAndRuby) {
    const auto message = Message("<red>あ</red><rubi:か>字</rubi>");
    struct Change {
        int size;
        uint16_t style;
        uint32_t colour;
    };
    std::vector<Change> changes;
    for (const auto& o : Chars(message.m_Children, MESSAGE_TEXT_OPTION)) changes.push_back({o.m_Size, o.m_Style, o.m_Colour});
    const std::vector<Change> expected = {
        {24, 0, 0xFFFFFFFF},  // the body font, asked for although only 26 exists
        {26, 0, 0xFFFF0000},  // <red>
        {26, 0, 0xFFFFFFFF},  // </red>
        {12, 0, 0xFFFFFFFF},  // the ruby font
        {26, 0, 0xFFFFFFFF},  // back after the ruby
        {26, 0, 0xFFFFFFFF},  // the font as it was before the message
    };
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].size, expected[i].size);
        EXPECT_EQ(changes[i].style, expected[i].style);
        EXPECT_EQ(changes[i].colour, expected[i].colour);
    }
    EXPECT_EQ(m_Font.GetColor(), 0xFFFFFFFFu);
}

TEST_F(TextLayout, CondensedAndSizedText) {
    // Under "tume" a character advances by its own glyph width (three quarters of 26 here).
    auto chars = Chars(Message("<tume>ああ</tume>あ").m_Children);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_X, 318 + 19);
    EXPECT_FLOAT_EQ(chars[2].m_Position.m_X, 318 + 38);
    EXPECT_EQ(m_Font.GetStyle(), 0);
    // A size without a sheet selects nothing: the text goes on in the current font.
    chars = Chars(Message("<size:30>ああ</size>").m_Children);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_X, 344);
}

TEST_F(TextLayout, EmptyOptionsAndIconsKeepTheLine) {
    auto chars = Chars(Message("あ<red></red>い").m_Children);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_X, 344);
    // The game's resolver gives no picture but a 30-pixel rectangle.
    auto message = Message("あ<icon:star/>い");
    EXPECT_TRUE(Chars(message.m_Children, MESSAGE_ICON).empty());
    chars = Chars(message.m_Children);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_X, 374);
    EXPECT_FLOAT_EQ(chars[1].m_Position.m_Y, kLine0);
    EXPECT_EQ(Reveals(message), (std::vector<uint32_t>{1, 2}));

    // An icon with a picture shows like a letter.
    static int picture;
    m_Layout.m_IconResolver = [](const std::string& name, CADVRect& src, uint32_t& colour) -> TalkImage {
        EXPECT_EQ(name, "star");
        src = CADVRect(4, 8, 20.75f, 20);
        colour = 0xFF00FF00;
        return &picture;
    };
    message = Message("あ<icon:star/>い");
    const auto icons = Chars(message.m_Children, MESSAGE_ICON);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].m_Image, &picture);
    EXPECT_FLOAT_EQ(icons[0].m_Position.m_X, 344);
    EXPECT_FLOAT_EQ(icons[0].m_Src.m_Sx, 20.75f);
    EXPECT_EQ(icons[0].m_Colour, 0xFF00FF00u);
    EXPECT_EQ(icons[0].m_Reveal, 2u);
    // Its width counts in whole pixels.
    EXPECT_FLOAT_EQ(Chars(message.m_Children).back().m_Position.m_X, 364);
    EXPECT_EQ(Chars(message.m_Children).back().m_Reveal, 3u);
}

TEST_F(TextLayout, OddCharacters) {
    // Outside the BMP: one character, never split, never taken for a mark by its low bits
    // (U+13002 ends in 3002, the ideographic full stop).
    const auto message = Message("\xF0\x93\x80\x82" "あ");
    const auto chars = Chars(message.m_Children);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].m_Text.size(), 4u);
    EXPECT_EQ(Reveals(message), (std::vector<uint32_t>{1, 2}));
    // A byte no UTF-8 sequence starts with ends the walk.
    EXPECT_EQ(Chars(Message("あ\xFFい").m_Children).size(), 1u);
    // A sequence cut short at the end stays one character of the bytes it has.
    EXPECT_EQ(Chars(Message("あ\xE3\x81").m_Children).back().m_Text, "\xE3\x81");
}

TEST_F(TextLayout, AMarkupErrorLeavesNothing) {
    SentStringLayout message = Message("あ");
    m_Font.SetColor(0xFF123456);
    EXPECT_THROW(message.Build(m_Layout, m_Font, kPos, "あ<red>い", 0, 0xFFFFFFFF, &kClip), MarkupError);
    EXPECT_EQ(Chars(message.m_Children).size(), 1u);
    EXPECT_EQ(m_Font.GetColor(), 0xFF123456u);
}

TEST_F(TextLayout, StaticStringsShowAtOnceInWhite) {
    m_Font.SetColor(0xFF000000);
    StringLayout name;
    name.Build(m_Layout, m_Font, CADVPoint(100, 50), "<tume>アリス</tume><tume>&</tume>ボブ", nullptr);
    const auto chars = Chars(name.m_Children);
    ASSERT_EQ(chars.size(), 6u);
    for (const auto& c : chars) EXPECT_EQ(c.m_Reveal, 0u);
    EXPECT_EQ(name.m_Children.front().m_Colour, 0xFFFFFFFFu);
    EXPECT_EQ(name.m_Children.back().m_Colour, 0xFF000000u);
    // Three condensed wide glyphs (19), "&" condensed (9), then two full cells.
    EXPECT_FLOAT_EQ(chars[3].m_Position.m_X, 157);
    EXPECT_FLOAT_EQ(chars[4].m_Position.m_X, 166);
    EXPECT_FLOAT_EQ(name.m_Size.m_W, 118);
    EXPECT_FLOAT_EQ(chars[0].m_Position.m_Y, 62);
}

// The laid-out objects are talk objects: they count against the limit on what a script's call
// may have the engine make, as the draw objects made from them do.
TEST_F(TextLayout, LaidOutObjectsCountAgainstTheTalkObjectLimit) {
    const std::string text(1000, 'x');
    const size_t before = adv_pool_detail::g_LiveBytes;
    {
        const SentStringLayout message = Message(text);
        EXPECT_GE(adv_pool_detail::g_LiveBytes - before, text.size() * sizeof(stLayoutObject));
    }
    EXPECT_EQ(adv_pool_detail::g_LiveBytes, before);
    ADVAllocationLimit limit(before + text.size() * sizeof(stLayoutObject) / 2);
    EXPECT_THROW(Message(text), std::bad_alloc);
}

}  // namespace
