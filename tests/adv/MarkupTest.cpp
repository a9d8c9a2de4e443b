// The message markup: texts to structure trees or errors, and the game's option tags.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "adv/Markup.h"

namespace {

// A tree as text: T"run", O(name:arg)[children], R(ruby)[base], I(name).
std::string Dump(const MessageStructures& nodes);

// Renders one node in the notation above by casting on m_Type. For a ruby it also checks that
// m_RubiText holds the same text as m_Rubi, so every parse case tests that too. A ruby with no
// base renders as an empty bracket, e.g. "R(x)[]".
std::string Dump(const IMessageStructure& node) {
    switch (node.m_Type) {
    case MESSAGE_TEXT:
        return "T\"" + static_cast<const TextMessageStructure&>(node).m_Text + "\"";
    case MESSAGE_ICON:
        return "I(" + static_cast<const IconMessageStructure&>(node).m_Name + ")";
    case MESSAGE_RUBI: {
        const auto& rubi = static_cast<const RubiMessageStructure&>(node);
        EXPECT_EQ(rubi.m_RubiText.m_Text, rubi.m_Rubi);
        return "R(" + rubi.m_Rubi + ")[" + (rubi.m_Base ? Dump(*rubi.m_Base) : "") + "]";
    }
    case MESSAGE_TEXT_OPTION: {
        const auto& option = static_cast<const TextOptionMessageStructure&>(node);
        return "O(" + option.m_Name + ":" + option.m_Argument + ")[" + Dump(option.m_Children) + "]";
    }
    }
    // A type outside the switch renders as "?", so an unexpected kind shows up as a mismatch in
    // the expected tree rather than stopping the run.
    return "?";
}

std::string Dump(const MessageStructures& nodes) {
    std::string out;
    // Joins siblings with one space and no leading space; an empty list yields "", which is what
    // the empty-text case expects.
    for (const auto& node : nodes) out += (out.empty() ? "" : " ") + Dump(*node);
    return out;
}

// One parse case: the markup text and its expected tree in the Dump notation.
struct ParseCase {
    const char* text;
    const char* tree;
};

TEST(Markup, ParsesToTrees) {
    // Each entry's tree is compared whole, so the order of siblings and the nesting of children
    // both matter.
    const ParseCase cases[] = {
        {"", ""},
        {"plain", "T\"plain\""},
        {"ab<tume>cd</tume>ef", "T\"ab\" O(tume:)[T\"cd\"] T\"ef\""},
        {"<rubi:かんじ>漢字</rubi>", "R(かんじ)[T\"漢字\"]"},
        {"<icon:heart/>", "I(heart)"},
        {"<icon:heart></icon>", "I(heart)"},
        {"<icon/>", "I()"},
        {"<color:0xFF00FF00   >a</color>", "O(color:0xFF00FF00)[T\"a\"]"},
        {"<size:   >a</size>", "O(size:)[T\"a\"]"},
        {"<size: 12 />", "O(size: 12)[]"},
        // Only the last child stays a ruby's base.
        {"<rubi:x>ab<tume>c</tume></rubi>", "R(x)[O(tume:)[T\"c\"]]"},
        {"<rubi:x/>", "R(x)[]"},
        {"<red><tume>a</tume>b</red>", "O(red:)[O(tume:)[T\"a\"] T\"b\"]"},
        {"<:arg/>", "O(:arg)[]"},
        {"< sp ace >x</ sp ace >", "O( sp ace :)[T\"x\"]"},
        {"<Rubi:x>y</Rubi>", "O(Rubi:x)[T\"y\"]"},
        // Escapes: only before what is looked for at that point.
        {"\\<a", "T\"<a\""},
        {"\\a\\>", "T\"\\a\\>\""},
        {"a\\", "T\"a\\\""},
        {"<a\\>b>c</a\\>b>", "O(a>b:)[T\"c\"]"},
        {"<a\\:b:c\\/d\\>e\\:/>", "O(a:b:c/d>e\\:)[]"},
        {"<a\\/>x</a/>", "O(a/:)[T\"x\"]"},
    };
    for (const auto& c : cases) {
        // Names the failing input in the report, since all cases share one test.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dump(ParseMarkup(c.text)), c.tree);
    }
}

// One rejected text and the byte offset its MarkupError must carry, both in m_Offset and in its
// message.
struct ErrorCase {
    const char* text;
    size_t offset;
};

TEST(Markup, RejectsMalformedTextsNamingTheOffset) {
    const ErrorCase cases[] = {
        {"<icon:heart>x</icon>", 12},  // children inside an icon
        {"<tume>a</Tume>", 7},         // closing name differs in case
        {"ab<tume>a", 2},              // no closing tag
        {"a</tume>", 2},               // a closing tag without opening: "/" not followed by ">"
        {"<a/x>", 2},
        {"<a", 0},
        {"<a:b", 0},
        {"<a:b/", 4},
        {"<a>b</a", 4},
        {"<a>\\</a>", 0},  // the escaped "<" leaves the tag open
        {"x<rubi:y>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Reaching the next line means nothing was thrown, which counts as a failure. An
            // exception of another type is not caught here and fails the whole test.
            ParseMarkup(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const MarkupError& e) {
            EXPECT_EQ(e.m_Offset, c.offset);
            // The message must also name the offset, e.g. "at byte 12" for the icon that has
            // children.
            EXPECT_NE(std::string(e.what()).find("at byte " + std::to_string(c.offset)), std::string::npos)
                << e.what();
        }
    }
}

TEST(Markup, DeepNestingIsAnErrorNotAStackOverflow) {
    std::string text;
    // Builds 100000 opening tags with none closed; the parse must end in a MarkupError.
    for (int i = 0; i < 100000; ++i) text += "<a>";
    EXPECT_THROW(ParseMarkup(text), MarkupError);
    std::string fine;
    // Nests 100 pairs from the inside out; they parse to a single top-level node.
    for (int i = 0; i < 100; ++i) fine = "<a>" + fine + "</a>";
    EXPECT_EQ(ParseMarkup(fine).size(), 1u);
}

// One option case: the tag name and argument, and the style, colour and size expected afterwards;
// an empty optional means that output is left unset.
struct OptionCase {
    const char* name;
    const char* argument;
    std::optional<uint16_t> style;
    std::optional<uint32_t> colour;
    std::optional<int> size;
};

TEST(Markup, GameOptionTags) {
    const OptionCase cases[] = {
        {"tume", "", 0x8000, {}, {}},
        {"red", "", {}, 0xFFFF0000u, {}},
        {"white", "", {}, 0xFFFFFFFFu, {}},
        {"size", "30", {}, {}, 30},
        {"size", " 12px", {}, {}, 12},
        {"size", "abc", {}, {}, 0},
        {"size", "99999999999", {}, {}, INT_MAX},
        {"color", "255", {}, 255u, {}},
        {"color", "0x7F00FF00", {}, 0x7F00FF00u, {}},
        {"color", "010", {}, 8u, {}},
        {"color", "-1", {}, 0xFFFFFFFFu, {}},
        {"color", "", {}, 0u, {}},
        // A 32-bit strtol saturates: the scripts were written against that.
        {"color", "0xFF00FF00", {}, 0x7FFFFFFFu, {}},
        {"color", "-0x80000001", {}, 0x80000000u, {}},
        {"Tume", "", {}, {}, {}},
        {"tumee", "", {}, {}, {}},
        {"rubi", "x", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        // All three outputs start empty for each case, so any value they hold afterwards came from
        // this one call.
        std::optional<uint16_t> style;
        std::optional<uint32_t> colour;
        std::optional<int> size;
        ApplyTextOption(c.name, c.argument, 1, 2, 3, style, colour, size);
        // Comparing optionals checks both that an output is set and its value, e.g. "010" must
        // give colour 8 and leave size unset.
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(size, c.size);
    }
}

}  // namespace
