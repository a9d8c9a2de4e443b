/*
 * Turns parsed markup nodes into positioned layout objects (characters, ruby characters, icons and
 * font changes) and, for message bodies, gives each object the frame it shows from. Each node's
 * Measure or Build starts from the cursor the previous node returned and hands back where the next
 * one starts. Font size and style are changed around each tag or mode and put back afterwards,
 * either by FontRestore or by saving and reselecting them. Every such change is also emitted as a
 * MESSAGE_TEXT_OPTION object, so the object list records the font in force at each point.
 * SentStringLayout routes the emitted objects through AddChar, which moves a reveal timer forward;
 * Step then counts that timer down once per frame. StringLayout shares the same layout but adds no
 * waits.
 */
#include "adv/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "framework/util/TextCode.h"

namespace {

// After any of these marks the walk adds the punctuation spacing to the advance, unless the next
// character is also one of them.
constexpr char16_t kEndOfPhraseMarks[] = {u'\u3002', u'\uFF1F', u'\uFF01', u'\u266A', u'\u2026'};
// The end-of-phrase marks plus U+3001; AddChar gives each of these the pause wait instead of the
// letter wait.
constexpr char16_t kPauseChars[] = {u'\u3001', u'\u3002', u'\uFF1F', u'\uFF01', u'\u266A', u'\u2026'};

// The font's size and style on entry, selected again on exit.
class FontRestore {
public:
    // Only size and style are saved, not colour; the destructor reselects them on every exit from
    // the scope, including a throw. Callers that change the colour must set it back themselves.
    explicit FontRestore(IFontPhysicalLayer& font) : m_Font(font), m_Size(font.GetSize()), m_Style(font.GetStyle()) {}
    ~FontRestore() { m_Font.SelectFont(m_Size, m_Style); }
    // Copying is deleted so that the reselect runs exactly once per saved state.
    FontRestore(const FontRestore&) = delete;
    FontRestore& operator=(const FontRestore&) = delete;

    IFontPhysicalLayer& m_Font;
    const int m_Size;
    const int m_Style;
};

// A MESSAGE_TEXT_OPTION object that carries a size, a style and a colour; the style is cut to 16
// bits.
stLayoutObject FontChange(int size, int style, uint32_t colour) {
    stLayoutObject change;
    change.m_Kind = MESSAGE_TEXT_OPTION;
    change.m_Size = size;
    change.m_Style = static_cast<uint16_t>(style);
    change.m_Colour = colour;
    return change;
}

// Returns to the line start, not to the clip's left edge, and moves down one line height.
void NewLine(float lineStart, int lineHeight, CADVPoint& cursor) {
    cursor.m_X = lineStart;
    cursor.m_Y += static_cast<float>(lineHeight);
}

// With no clip nothing ever wraps. Only the right edge is checked: with a clip at x 0 and width
// 830, a 24-pixel character at cursor x 820 ends at 844, which is past 830, so it wraps.
bool PastClip(const CADVRect* clip, const CADVPoint& cursor, float width) {
    return clip && cursor.m_X + width > clip->m_P.m_X + clip->m_Sx;
}

// Body text (mode 0) and a ruby's own text (mode 1) differ in size, style bits and spacing;
// the top four style bits (condensed among them) carry over from the enclosing tags.
struct stTextMode {
    int m_Size;
    int m_Style;
    int m_Spacing;
};

// Selects the mode's font as a side effect, so callers wrap this in a FontRestore. Example: with
// the current style 0x8000 (condensed) and a body style of 0, the selected style is 0x8000.
stTextMode SelectMode(eMessageType mode, const stMessageLayout& layout, IFontPhysicalLayer& font) {
    const bool body = mode == MESSAGE_TEXT;
    stTextMode m{body ? layout.m_FontSize : layout.m_RubySize,
                 (font.GetStyle() & 0xF000) | (body ? layout.m_BodyStyle : layout.m_RubyStyle),
                 body ? layout.m_LetterSpacing : layout.m_RubyLetterSpacing};
    font.SelectFont(m.m_Size, m.m_Style);
    return m;
}

// Calls each(pointer, length, advance) for every character of text, and lineFeed() for a
// line feed; the advance includes the punctuation spacing.
template <class Each, class LineFeed>
void WalkText(const std::string& text, const stMessageLayout& layout, IFontPhysicalLayer& font, Each each,
              LineFeed lineFeed) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        // A length of 0 ends the walk; otherwise p could stop advancing.
        const int length = GetUtf8CharLength(p);
        if (length == 0) break;
        // A line feed is never measured or emitted and gets no advance.
        if (*p == '\n') {
            lineFeed();
        } else {
            const std::string ch(p, static_cast<size_t>(length));
            int advance = 0, height = 0;
            // The bool that MeasureChar returns is not checked; advance and height start at 0.
            font.MeasureChar(ch.c_str(), advance, height);
            // With two marks in a row, the first gets no extra spacing and the second gets it,
            // provided a non-mark follows it.
            if (IsEndOfPhraseMark(DecodeBmpChar(p))) {
                const char* next = p + length;
                // The following character is checked to lie in range and to decode before
                // DecodeBmpChar reads it.
                const bool nextIsMark =
                    next < end && GetUtf8CharLength(next) != 0 && IsEndOfPhraseMark(DecodeBmpChar(next));
                if (!nextIsMark) advance += layout.m_PunctuationSpacing;
            }
            each(p, length, advance);
        }
        p += length;
    }
}

// What a message body and a static string share: a first line one ruby height below the
// position, the body font and colour around the nodes, the font as it was afterwards.
stLayoutRect LayOut(const stMessageLayout& layout, IFontPhysicalLayer& font, const CADVPoint& position,
                    const MessageStructures& nodes, uint32_t colour, const CADVRect* clip,
                    const LayoutObjectCallback& add, ADVVector<stLayoutObject>& children) {
    // Size, style and colour are saved so the font can be handed back exactly as it was found.
    const int size = font.GetSize();
    const int style = font.GetStyle();
    const uint32_t oldColour = font.GetColor();
    const float lineStart = position.m_X;
    // The first line starts one ruby height lower, leaving room for ruby above it.
    CADVPoint cursor(position.m_X, position.m_Y + static_cast<float>(layout.m_RubySize));
    // The top four bits of the current style carry over, so condensed survives into the body font.
    const int bodyStyle = (style & 0xF000) | layout.m_BodyStyle;
    // The opening and closing changes go straight into children and bypass add, so in a message
    // body they never pass through AddChar and never touch the timer.
    children.push_back(FontChange(layout.m_FontSize, bodyStyle, colour));
    font.SelectFont(layout.m_FontSize, bodyStyle);
    font.SetColor(colour);
    // Each node starts at the cursor the previous node returned. Every node gets the same line
    // height, 46 with the game's values.
    for (const auto& node : nodes) cursor = node->Build(layout, font, lineStart, cursor, GetLineHeight(layout), add, clip);
    font.SetColor(oldColour);
    font.SelectFont(size, style);
    // The closing change records the restored font, so whatever reads the list afterwards sees the
    // font as it was before.
    children.push_back(FontChange(size, style, oldColour));
    // The width is the final cursor's distance from the line start, so after a wrap it is the last
    // line's width. The height is body plus ruby size whatever the line count: 36 with the game's
    // values.
    return stLayoutRect{0, 0, cursor.m_X - lineStart, static_cast<float>(layout.m_FontSize + layout.m_RubySize)};
}

// Unit 0 never matches, so a character that DecodeBmpChar rejects counts as neither a mark nor a
// pause.
bool Contains(const char16_t* begin, const char16_t* end, char16_t unit) {
    return unit != 0 && std::find(begin, end, unit) != end;
}

}  // namespace

// Only the fields listed here are set; colours, punctuation spacing and m_Auto keep whatever they
// held before.
void SetGameMessageLayout(stMessageLayout& layout) {
    layout.m_FontSize = 24;
    layout.m_RubySize = 12;
    layout.m_BodyStyle = 0;
    layout.m_RubyStyle = 0;
    layout.m_RubyLetterSpacing = 0;
    layout.m_LetterSpacing = 0;
    layout.m_LineGap = 10;
    layout.m_LetterWait = 1;
    layout.m_PauseWait = 12;
    layout.m_AfterMessageWait = 120;
    layout.m_VoiceExtraWait = 15;
    layout.m_TextOption = ApplyTextOption;
    // This game has no icons.
    layout.m_IconResolver = [](const std::string&, CADVRect& src, uint32_t& colour) -> TalkImage {
        src = CADVRect(0, 0, 30, 30);
        colour = 0xFFFFFFFF;
        return nullptr;
    };
}

int GetLineHeight(const stMessageLayout& layout) {
    return layout.m_FontSize + layout.m_RubySize + layout.m_LineGap;
}

bool IsEndOfPhraseMark(char16_t unit) {
    return Contains(std::begin(kEndOfPhraseMarks), std::end(kEndOfPhraseMarks), unit);
}

bool IsPauseChar(char16_t unit) {
    return Contains(std::begin(kPauseChars), std::end(kPauseChars), unit);
}

// A UTF-8 character of four or more bytes is rejected before it is decoded, so only BMP characters
// come back; a failed decode also gives 0.
char16_t DecodeBmpChar(const char* text) {
    char16_t unit = 0;
    if (GetUtf8CharLength(text) > 3 || !DecodeUtf8Char(text, unit)) return 0;
    return unit;
}

// Each character adds its advance plus the mode's spacing. A line feed resets x to lineStart,
// moves y down one lineHeight and clears the width, so the result covers the last line only. The
// spacing after the last character is taken off once. Example: three 24-pixel characters with
// spacing 2 give 3 × 26 − 2 = 76. Unlike BuildAs, no clip wrap is applied.
stLayoutRect TextMessageStructure::MeasureAs(eMessageType mode, const stMessageLayout& layout,
                                             IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                                             int lineHeight) const {
    FontRestore restore(font);
    const stTextMode m = SelectMode(mode, layout, font);
    // The height is the mode's font size, not the line height.
    stLayoutRect rect{cursor.m_X, cursor.m_Y, 0, static_cast<float>(m.m_Size)};
    bool any = false;
    WalkText(
        m_Text, layout, font,
        [&](const char*, int, int advance) {
            rect.m_W += static_cast<float>(advance + m.m_Spacing);
            any = true;
        },
        [&] {
            rect.m_X = lineStart;
            rect.m_Y += static_cast<float>(lineHeight);
            rect.m_W = 0;
            any = false;
        });
    if (any) rect.m_W -= static_cast<float>(m.m_Spacing);
    return rect;
}

// Emits one object per character, of kind mode (MESSAGE_TEXT or MESSAGE_RUBI), at the cursor. It
// returns the cursor after the last character, trailing spacing included, which MeasureAs takes
// off.
CADVPoint TextMessageStructure::BuildAs(eMessageType mode, const stMessageLayout& layout, IFontPhysicalLayer& font,
                                        float lineStart, CADVPoint cursor, int lineHeight,
                                        const LayoutObjectCallback& out, const CADVRect* clip) const {
    FontRestore restore(font);
    const stTextMode m = SelectMode(mode, layout, font);
    WalkText(
        m_Text, layout, font,
        [&](const char* p, int length, int advance) {
            // The wrap test uses the advance alone, not the spacing. It runs before the character
            // is placed, so a character wider than the clip still goes out, at the start of a
            // fresh line.
            if (PastClip(clip, cursor, static_cast<float>(advance))) NewLine(lineStart, lineHeight, cursor);
            stLayoutObject ch;
            ch.m_Kind = mode;
            ch.m_Position = cursor;
            ch.m_Text.assign(p, static_cast<size_t>(length));
            out(std::move(ch));
            cursor.m_X += static_cast<float>(advance + m.m_Spacing);
        },
        [&] { NewLine(lineStart, lineHeight, cursor); });
    return cursor;
}

stLayoutRect IconMessageStructure::Measure(const stMessageLayout&, IFontPhysicalLayer&, float, CADVPoint cursor, int) {
    return stLayoutRect{cursor.m_X, cursor.m_Y, m_Rect.m_Sx, m_Rect.m_Sy};
}

CADVPoint IconMessageStructure::Build(const stMessageLayout& layout, IFontPhysicalLayer&, float lineStart,
                                      CADVPoint cursor, int lineHeight, const LayoutObjectCallback& out,
                                      const CADVRect* clip) {
    // The wrap is judged by the rectangle of the last resolve (none before the first).
    if (PastClip(clip, cursor, m_Rect.m_Sx)) NewLine(lineStart, lineHeight, cursor);
    // The resolver may rewrite m_Rect and m_Colour through its references, which is why later
    // measures see the new rectangle. Without a resolver there is no image.
    TalkImage image = layout.m_IconResolver ? layout.m_IconResolver(m_Name, m_Rect, m_Colour) : nullptr;
    if (image) {
        stLayoutObject icon;
        icon.m_Kind = MESSAGE_ICON;
        icon.m_Position = cursor;
        icon.m_Image = image;
        icon.m_Src = m_Rect;
        icon.m_Colour = m_Colour;
        out(std::move(icon));
    }
    // The icon width is truncated to whole pixels and followed by the body letter spacing even
    // when no icon was emitted; y does not change.
    return CADVPoint(cursor.m_X + std::trunc(m_Rect.m_Sx) + static_cast<float>(layout.m_LetterSpacing), cursor.m_Y);
}

stLayoutRect RubiMessageStructure::Measure(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart,
                                           CADVPoint cursor, int lineHeight) {
    // A ruby without a base measures as an empty rectangle at the cursor. The ruby text's own
    // width is never counted.
    if (!m_Base) return stLayoutRect{cursor.m_X, cursor.m_Y, 0, 0};
    return m_Base->Measure(layout, font, lineStart, cursor, lineHeight);
}

CADVPoint RubiMessageStructure::Build(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart,
                                      CADVPoint cursor, int lineHeight, const LayoutObjectCallback& out,
                                      const CADVRect* clip) {
    // Without a base nothing is emitted, not even the ruby text.
    if (!m_Base) return cursor;
    // These are saved outside the FontRestore scope so that the closing change after it can record
    // them.
    const int size = font.GetSize();
    const int style = font.GetStyle();
    CADVPoint end;
    {
        FontRestore restore(font);
        // The base is measured and built in the body font, whatever tag font is active.
        SelectMode(MESSAGE_TEXT, layout, font);
        const float baseWidth = m_Base->Measure(layout, font, lineStart, cursor, lineHeight).m_W;
        // The whole base moves to the next line if it does not fit, because its own Build runs
        // with no clip.
        if (PastClip(clip, cursor, baseWidth)) NewLine(lineStart, lineHeight, cursor);
        // A ruby's base never breaks.
        end = m_Base->Build(layout, font, lineStart, cursor, lineHeight, out, nullptr);
        const int rubyStyle = (style & 0xF000) | layout.m_RubyStyle;
        // Only the ruby's FontChange object carries the ruby colour; the font's own colour is not
        // changed.
        out(FontChange(layout.m_RubySize, rubyStyle, layout.m_RubyColour));
        font.SelectFont(layout.m_RubySize, rubyStyle);
        // The ruby is measured from its own start, with the ruby size as line height. Example: a
        // 48-pixel base under a 36-pixel ruby places the ruby at x + 6. A 24-pixel base gives −6,
        // so the ruby starts 6 pixels left of the base.
        const float rubyWidth = m_RubiText.MeasureAs(MESSAGE_RUBI, layout, font, cursor.m_X, cursor, layout.m_RubySize).m_W;
        // Truncated toward zero: a ruby wider than its base starts left of it.
        const CADVPoint at(cursor.m_X + std::trunc((baseWidth - rubyWidth) * 0.5f),
                           cursor.m_Y - static_cast<float>(layout.m_RubySize));
        // Where the ruby ends is dropped: the text goes on after the base.
        m_RubiText.BuildAs(MESSAGE_RUBI, layout, font, at.m_X, at, layout.m_RubySize, out, nullptr);
    }
    // By now the FontRestore has reselected the saved size and style; the change records them with
    // the font's unchanged colour.
    out(FontChange(size, style, font.GetColor()));
    // The ruby sits above the line, so only the base's end moves the cursor.
    return end;
}

// The three options are cleared and then filled by the layout's option callback from the tag name,
// its argument and the current values. With no callback the tag changes nothing. Because the
// results live in members, every Measure and Build resolves again.
void TextOptionMessageStructure::Resolve(const stMessageLayout& layout, uint16_t style, uint32_t colour, int size) {
    m_Style.reset();
    m_Colour.reset();
    m_Size.reset();
    if (layout.m_TextOption) layout.m_TextOption(m_Name, m_Argument, style, colour, size, m_Style, m_Colour, m_Size);
}

stLayoutRect TextOptionMessageStructure::Measure(const stMessageLayout& layout, IFontPhysicalLayer& font,
                                                 float lineStart, CADVPoint cursor, int lineHeight) {
    // Measured in the font the tag selects, as it is built.
    FontRestore restore(font);
    Resolve(layout, static_cast<uint16_t>(font.GetStyle()), font.GetColor(), font.GetSize());
    // Only size and style are applied here, since colour does not affect widths.
    font.SelectFont(m_Size.value_or(font.GetSize()), m_Style.value_or(static_cast<uint16_t>(font.GetStyle())));
    stLayoutRect rect{cursor.m_X, cursor.m_Y, 0, 0};
    for (const auto& child : m_Children) {
        const stLayoutRect r = child->Measure(layout, font, lineStart, cursor, lineHeight);
        // A child on another line (a different y) replaces the rectangle, so the result covers the
        // last line.
        if (r.m_Y != rect.m_Y) {
            rect = r;
        } else {
            // On the same line the width runs from the rectangle's x to the child's right edge.
            // Example: the rectangle is at x 100; a 48-pixel child gives width 48; the next child
            // at 148 with width 24 gives 148 + 24 − 100 = 72.
            rect.m_W = r.m_X + r.m_W - rect.m_X;
            rect.m_H = std::max(rect.m_H, r.m_H);
        }
        // Letter spacing follows only a child that has width, so an empty child moves nothing.
        cursor = CADVPoint(r.m_X + r.m_W + (r.m_W > 0 ? static_cast<float>(layout.m_LetterSpacing) : 0.0f), r.m_Y);
    }
    return rect;
}

CADVPoint TextOptionMessageStructure::Build(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart,
                                            CADVPoint cursor, int lineHeight, const LayoutObjectCallback& out,
                                            const CADVRect* clip) {
    // Colour is saved too, because Build sets the tag's colour on the font.
    const int size = font.GetSize();
    const int style = font.GetStyle();
    const uint32_t colour = font.GetColor();
    Resolve(layout, static_cast<uint16_t>(style), colour, size);
    // A style option replaces the whole style word.
    const int newSize = m_Size.value_or(size);
    const int newStyle = m_Style.has_value() ? *m_Style : style;
    const uint32_t newColour = m_Colour.value_or(colour);
    // The opening change is emitted before the children's objects, so every object the children
    // emit follows it in the list.
    out(FontChange(newSize, newStyle, newColour));
    font.SelectFont(newSize, newStyle);
    font.SetColor(newColour);
    for (const auto& child : m_Children) cursor = child->Build(layout, font, lineStart, cursor, lineHeight, out, clip);
    // The font goes back and the closing change is emitted after all children, whatever the
    // children did to the font.
    font.SelectFont(size, style);
    font.SetColor(colour);
    out(FontChange(size, style, colour));
    return cursor;
}

void SentStringLayout::Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const CADVPoint& position,
                             const std::string& text, int minimumTime, uint32_t colour, const CADVRect* clip) {
    // Parsing comes before the reset, so a MarkupError thrown here leaves the object as it was.
    const MessageStructures nodes = ParseMarkup(text);
    *this = SentStringLayout();
    m_Layout = &layout;
    m_MinimumTime = minimumTime;
    // The first object shows at frame m_LetterWait: frame 1 with the game's values.
    m_Timer = layout.m_LetterWait;
    // Example with the game's values and the text "ab": 'a' shows at frame 1 and the timer becomes
    // 2; 'b' shows at 2, the timer becomes 3 and the last wait is 1; the final timer is max(3 − 1
    // + 120, minimumTime) = 122 or more.
    m_Size = LayOut(
        layout, font, position, nodes, colour, clip, [this](stLayoutObject&& object) { AddChar(std::move(object)); },
        m_Children);
    // The frame the last letter shows on, plus the after-message wait; at least the minimum.
    m_Timer = std::max(m_Timer - m_LastWait + layout.m_AfterMessageWait, m_MinimumTime);
}

int SentStringLayout::AddChar(stLayoutObject&& object) {
    const stMessageLayout& layout = *m_Layout;
    bool pause = false;
    int wait = 0;
    // Ruby characters and font changes keep wait 0: they show at the current frame, together with
    // what follows them.
    if (object.m_Kind == MESSAGE_TEXT) {
        pause = IsPauseChar(DecodeBmpChar(object.m_Text.c_str()));
        wait = pause ? layout.m_PauseWait : layout.m_LetterWait;
    } else if (object.m_Kind == MESSAGE_ICON) {
        wait = layout.m_LetterWait;
    }
    // Example with pause 12 and letter 1, two pause characters starting at timer T: the first
    // shows at T and the timer becomes T+12. For the second, the timer drops back to T, the first
    // is moved back to T, the timer becomes T+1, the second shows at T+1, and the timer ends at
    // T+13.
    if (m_PrevPause && pause) {
        // In a run of pause characters the pause comes after the last one only.
        m_Timer -= layout.m_PauseWait;
        // The search looks back for the latest text or ruby object, skipping font changes.
        auto text = std::find_if(m_Children.rbegin(), m_Children.rend(), [](const stLayoutObject& child) {
            return child.m_Kind == MESSAGE_TEXT || child.m_Kind == MESSAGE_RUBI;
        });
        if (text != m_Children.rend()) text->m_Reveal = static_cast<uint32_t>(std::max(m_Timer, 0));
        m_Timer += layout.m_LetterWait;
    }
    // A timer pushed below zero by odd layout values shows the object at once rather than
    // at a wrapped frame four billion frames away.
    object.m_Reveal = static_cast<uint32_t>(std::max(m_Timer, 0));
    m_Timer += wait;
    // Every object sets this from its own pause flag, so a font change or an icon between two
    // pause characters ends the run.
    m_PrevPause = pause;
    // Objects with wait 0 leave this alone, so the final timer in Build takes back the wait of the
    // last object that had one.
    if (wait != 0) m_LastWait = wait;
    m_Children.push_back(std::move(object));
    return wait;
}

void SentStringLayout::Step(bool jump) {
    // m_Jumped stays set once it is set, so IsShown reports every object as shown even when the
    // timer has already run out.
    if (jump) m_Jumped = true;
    if (m_Timer <= 0) return;
    if (jump) {
        m_Timer = 0;
        return;
    }
    // Example outside auto mode with an after-message wait of 120 and the timer at 122: the next
    // steps give 121, then 120, then 119, which is below 120, so the timer becomes 0.
    --m_Timer;
    // Outside auto mode the message is complete once its last letter shows.
    if (m_Layout && !m_Layout->m_Auto && m_Timer < m_Layout->m_AfterMessageWait) m_Timer = 0;
}

void StringLayout::Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const CADVPoint& position,
                         const std::string& text, const CADVRect* clip) {
    // As in SentStringLayout::Build, parsing first leaves m_Children unchanged when it throws.
    // Here the objects go straight into the list, with no reveal frames or waits.
    const MessageStructures nodes = ParseMarkup(text);
    m_Children.clear();
    m_Size = LayOut(
        layout, font, position, nodes, 0xFFFFFFFF, clip,
        [this](stLayoutObject&& object) { m_Children.push_back(std::move(object)); }, m_Children);
}
