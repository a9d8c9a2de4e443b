// The markup of every text the talk screen shows: plain UTF-8 with tags for ruby
// ("<rubi:kana>base</rubi>"), icons ("<icon:name/>") and text options ("<tume>...</tume>",
// "<color:0xFF00FF00>...</color>"). Parsing gives a tree of message structures; the text
// layout (TextLayout.h) walks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "adv/MessageLayout.h"
#include "adv/PhysicalLayer.h"
#include "adv/SceneTypes.h"

// The kind of a message structure, and of the object a layout hands on.
enum eMessageType { MESSAGE_TEXT = 0, MESSAGE_RUBI = 1, MESSAGE_ICON = 2, MESSAGE_TEXT_OPTION = 3 };

// A text that does not parse. The message names the fault and the byte offset where it was
// found, so that a script error points at it.
class MarkupError : public std::runtime_error {
public:
    MarkupError(const std::string& fault, size_t offset);
    size_t m_Offset;
};

// One thing a layout produces, in text order. Kind 0 a body character and kind 1 a ruby
// character (m_Text, at m_Position), kind 2 an icon picture, kind 3 a font change (m_Size,
// m_Style, m_Colour) that takes effect for what follows when drawn.
struct stLayoutObject {
    eMessageType m_Kind = MESSAGE_TEXT;
    CADVPoint m_Position;
    std::string m_Text;
    TalkImage m_Image = nullptr;
    CADVRect m_Src;
    int m_Size = 0;
    uint16_t m_Style = 0;
    uint32_t m_Colour = 0xFFFFFFFF;
    // The frame of the message's clock from which the object shows (0 for a static string).
    uint32_t m_Reveal = 0;
};
using LayoutObjectCallback = std::function<void(stLayoutObject&& object)>;

// The rectangle a node would occupy.
struct stLayoutRect {
    float m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
};

class IMessageStructure {
public:
    explicit IMessageStructure(eMessageType type) : m_Type(type) {}
    virtual ~IMessageStructure() = default;
    // The rectangle the node would occupy at cursor (on the line after its last line feed).
    virtual stLayoutRect Measure(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart,
                                 CADVPoint cursor, int lineHeight) = 0;
    // Lays the node out from cursor, handing every object to out; a clip breaks lines before
    // its right edge. Returns where the next node goes on.
    virtual CADVPoint Build(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                            int lineHeight, const LayoutObjectCallback& out, const CADVRect* clip) = 0;
    virtual void AddChild(std::shared_ptr<IMessageStructure> child, size_t offset);
    virtual void SetArgument(const std::string& argument, size_t offset);

    const eMessageType m_Type;
};
using MessageStructures = std::vector<std::shared_ptr<IMessageStructure>>;

// A plain run. A ruby's own text is laid out in the ruby mode (ruby size and style, ruby
// letter spacing, kind 1).
class TextMessageStructure : public IMessageStructure {
public:
    explicit TextMessageStructure(std::string text) : IMessageStructure(MESSAGE_TEXT), m_Text(std::move(text)) {}
    stLayoutRect Measure(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                         int lineHeight) override {
        return MeasureAs(MESSAGE_TEXT, layout, font, lineStart, cursor, lineHeight);
    }
    CADVPoint Build(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                    int lineHeight, const LayoutObjectCallback& out, const CADVRect* clip) override {
        return BuildAs(MESSAGE_TEXT, layout, font, lineStart, cursor, lineHeight, out, clip);
    }
    stLayoutRect MeasureAs(eMessageType mode, const stMessageLayout& layout, IFontPhysicalLayer& font,
                           float lineStart, CADVPoint cursor, int lineHeight) const;
    CADVPoint BuildAs(eMessageType mode, const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart,
                      CADVPoint cursor, int lineHeight, const LayoutObjectCallback& out, const CADVRect* clip) const;

    std::string m_Text;
};

class IconMessageStructure : public IMessageStructure {
public:
    IconMessageStructure() : IMessageStructure(MESSAGE_ICON) {}
    stLayoutRect Measure(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                         int lineHeight) override;
    CADVPoint Build(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                    int lineHeight, const LayoutObjectCallback& out, const CADVRect* clip) override;
    void SetArgument(const std::string& argument, size_t) override { m_Name = argument; }

    std::string m_Name;
    // Zero until the first resolve.
    CADVRect m_Rect;
    uint32_t m_Colour = 0;
};

class RubiMessageStructure : public IMessageStructure {
public:
    RubiMessageStructure() : IMessageStructure(MESSAGE_RUBI), m_RubiText("") {}
    stLayoutRect Measure(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                         int lineHeight) override;
    CADVPoint Build(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                    int lineHeight, const LayoutObjectCallback& out, const CADVRect* clip) override;
    // Only the last child given stays the base.
    void AddChild(std::shared_ptr<IMessageStructure> child, size_t) override { m_Base = std::move(child); }
    void SetArgument(const std::string& argument, size_t) override {
        m_Rubi = argument;
        m_RubiText.m_Text = argument;
    }

    std::string m_Rubi;
    std::shared_ptr<IMessageStructure> m_Base;
    TextMessageStructure m_RubiText;
};

class TextOptionMessageStructure : public IMessageStructure {
public:
    explicit TextOptionMessageStructure(std::string name)
        : IMessageStructure(MESSAGE_TEXT_OPTION), m_Name(std::move(name)) {}
    stLayoutRect Measure(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                         int lineHeight) override;
    CADVPoint Build(const stMessageLayout& layout, IFontPhysicalLayer& font, float lineStart, CADVPoint cursor,
                    int lineHeight, const LayoutObjectCallback& out, const CADVRect* clip) override;
    void AddChild(std::shared_ptr<IMessageStructure> child, size_t) override { m_Children.push_back(std::move(child)); }
    void SetArgument(const std::string& argument, size_t) override { m_Argument = argument; }

    std::string m_Name;
    std::string m_Argument;
    std::optional<uint16_t> m_Style;
    std::optional<uint32_t> m_Colour;
    std::optional<int> m_Size;
    MessageStructures m_Children;

private:
    // Asks the layout's option callback; the font values the tag asks for.
    void Resolve(const stMessageLayout& layout, uint16_t style, uint32_t colour, int size);
};

// The structure for a tag name: "rubi" and "icon" by exact comparison, any other an option.
std::shared_ptr<IMessageStructure> CreateMessageStructure(const std::string& name);

// The top-level nodes of a text, in order. Throws MarkupError; nothing is returned then.
MessageStructures ParseMarkup(const std::string& text);

// The game's meaning of option tags, the layout's text-option callback.
void ApplyTextOption(const std::string& name, const std::string& argument, uint16_t style, uint32_t colour, int size,
                     std::optional<uint16_t>& outStyle, std::optional<uint32_t>& outColour, std::optional<int>& outSize);
