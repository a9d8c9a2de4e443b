#include "adv/Markup.h"

#include <climits>
#include <cstdlib>
#include <string_view>

MarkupError::MarkupError(const std::string& fault, size_t offset)
    : std::runtime_error("markup: " + fault + " at byte " + std::to_string(offset)), m_Offset(offset) {}

void IMessageStructure::AddChild(std::shared_ptr<IMessageStructure>, size_t offset) {
    throw MarkupError(m_Type == MESSAGE_ICON ? "an icon tag holds no text" : "this node holds no children", offset);
}

void IMessageStructure::SetArgument(const std::string&, size_t offset) {
    throw MarkupError("this node takes no argument", offset);
}

std::shared_ptr<IMessageStructure> CreateMessageStructure(const std::string& name) {
    if (name == "rubi") return std::make_shared<RubiMessageStructure>();
    if (name == "icon") return std::make_shared<IconMessageStructure>();
    return std::make_shared<TextOptionMessageStructure>(name);
}

namespace {

// Script texts are outside input: a text of nothing but opening tags would otherwise take
// the parse as deep as it is long and overrun the stack.
constexpr int kMaxDepth = 200;

class MarkupParser {
public:
    explicit MarkupParser(const std::string& text) : m_Text(text) {}

    MessageStructures ParseAll() {
        MessageStructures nodes;
        while (m_Pos < m_Text.size()) nodes.push_back(ParseNode(0));
        return nodes;
    }

private:
    // Reads up to the first unescaped byte of delims into out and returns that byte (not
    // stepped over), or 0 at the end. A backslash escapes only what is looked for here.
    char ReadUntil(std::string_view delims, std::string& out) {
        while (m_Pos < m_Text.size()) {
            const char c = m_Text[m_Pos];
            if (c == '\\' && m_Pos + 1 < m_Text.size() && delims.find(m_Text[m_Pos + 1]) != std::string_view::npos) {
                out += m_Text[m_Pos + 1];
                m_Pos += 2;
                continue;
            }
            if (delims.find(c) != std::string_view::npos) return c;
            out += c;
            ++m_Pos;
        }
        return 0;
    }

    std::shared_ptr<IMessageStructure> ParseNode(int depth) {
        if (m_Text[m_Pos] == '<') {
            ++m_Pos;
            return ParseTag(depth);
        }
        std::string run;
        ReadUntil("<", run);
        return std::make_shared<TextMessageStructure>(std::move(run));
    }

    std::shared_ptr<IMessageStructure> ParseTag(int depth) {
        const size_t open = m_Pos - 1;
        if (depth >= kMaxDepth) throw MarkupError("tags nested too deeply", open);
        std::string name;
        char c = ReadUntil(":/>", name);
        if (c == 0) throw MarkupError("a tag without '>'", open);
        ++m_Pos;
        std::string argument;
        bool container = false;
        if (c == ':') {
            c = ReadUntil("/>", argument);
            if (c == 0) throw MarkupError("a tag without '>'", open);
            while (!argument.empty() && argument.back() == ' ') argument.pop_back();
            ++m_Pos;
        }
        if (c == '/') {
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '>') throw MarkupError("'/' not followed by '>'", m_Pos - 1);
            ++m_Pos;
        } else {
            container = true;
        }
        auto node = CreateMessageStructure(name);
        node->SetArgument(argument, open);
        if (!container) return node;
        for (;;) {
            if (m_Pos >= m_Text.size()) throw MarkupError("no closing tag for <" + name + ">", open);
            if (m_Text.compare(m_Pos, 2, "</") == 0) break;
            const size_t childAt = m_Pos;
            node->AddChild(ParseNode(depth + 1), childAt);
        }
        const size_t close = m_Pos;
        m_Pos += 2;
        std::string closing;
        if (ReadUntil(">", closing) == 0) throw MarkupError("a closing tag without '>'", close);
        if (closing != name) throw MarkupError("</" + closing + "> closes <" + name + ">", close);
        ++m_Pos;
        return node;
    }

    const std::string& m_Text;
    size_t m_Pos = 0;
};

// The data was written for 32-bit Windows, where long is 32 bits: strtol saturates at
// 0x7FFFFFFF and LONG_MIN there, so "0xFF00FF00" gives 0x7FFFFFFF. Kept, as the scripts
// were made against it.
long ReadLong32(const std::string& text, int base) {
    const long long value = std::strtoll(text.c_str(), nullptr, base);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<long>(value);
}

}  // namespace

MessageStructures ParseMarkup(const std::string& text) {
    return MarkupParser(text).ParseAll();
}

void ApplyTextOption(const std::string& name, const std::string& argument, uint16_t, uint32_t, int,
                     std::optional<uint16_t>& outStyle, std::optional<uint32_t>& outColour, std::optional<int>& outSize) {
    if (name == "tume") {
        outStyle = 0x8000;
    } else if (name == "size") {
        // atoi, which saturates on the data's platform rather than overflowing.
        outSize = static_cast<int>(ReadLong32(argument, 10));
    } else if (name == "red") {
        outColour = 0xFFFF0000u;
    } else if (name == "white") {
        outColour = 0xFFFFFFFFu;
    } else if (name == "color") {
        outColour = static_cast<uint32_t>(ReadLong32(argument, 0));
    }
}
