/*
 * Parses a font table into a code-point map: a 14-byte header (magic, size, page count, two words,
 * glyph count), then 16-byte glyph records. It also loads one sprite set per page, either at once
 * or queued on a load list. When the pages are queued, a FontPageCheck entry on the list watches
 * their handles and, through a weak reference, empties the sheet's glyphs if any page fails. The
 * free helpers decode UTF-16 and build the page names that the drawing code also uses.
 */
#include "framework/font/FontSheet.h"

#include <cstdio>
#include <vector>

#include "framework/resource/LoadList.h"
#include "framework/util/TextCode.h"
#include "platform/KitFile.h"
#include "platform/KitImage.h"

namespace Dorvik {

namespace {

constexpr uint8_t kMagic[4] = {'N', 'F', 'Q', 0};
// Page images are drawn with bilinear filtering and blend kind 1.
constexpr int kPageSmooth = 1;
constexpr int kPageBlend = 1;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Record layout: the code at 0; page, x offset, width and metric as signed bytes at 4 to 7; then
// left, top, right and bottom as signed 16-bit values from 8.
stFontGlyph ParseGlyph(const uint8_t* p) {
    stFontGlyph g;
    g.m_Code = Get32(p);
    g.m_Page = static_cast<int8_t>(p[4]);
    g.m_XOffset = static_cast<int8_t>(p[5]);
    g.m_Width = static_cast<int8_t>(p[6]);
    g.m_Metric = static_cast<int8_t>(p[7]);
    g.m_Left = static_cast<int16_t>(Get16(p + 8));
    g.m_Top = static_cast<int16_t>(Get16(p + 10));
    g.m_Right = static_cast<int16_t>(Get16(p + 12));
    g.m_Bottom = static_cast<int16_t>(Get16(p + 14));
    return g;
}

// A page loaded at once has failed when its handle is -1 or its load ended in failure; a
// load still running on the kit's threads is waited for first.
bool PageFailed(const CSpriteSet& set) {
    if (set.m_Frames.empty()) return true;
    const int handle = set.m_Frames[0];
    if (handle == -1) return true;
    // A pending handle (state 1) is waited on, so the second query sees its final state.
    if (IsAsyncLoadPending(handle) == 1) WaitAsyncLoad(handle, -1);
    return IsAsyncLoadPending(handle) == -1;
}

// The list entry that stands for a font's queued pages: it reports false when any page
// failed, and its done callback then empties the font's glyphs, so a font whose page did
// not load draws nothing rather than passing for loaded.
class FontPageCheck : public Dorvik::Resource::IAsyncLoader {
public:
    explicit FontPageCheck(std::vector<int> handles) : m_Handles(std::move(handles)) {}
    void SetCompletion(std::function<void()> completion) override { m_Completion = std::move(completion); }
    std::function<void()> GetCompletion() const override { return m_Completion; }
    void Step() override {}
    // Folds the handles into one state: -1 as soon as any has failed, else 1 while any is pending,
    // else 0. An empty list gives 0.
    int State() const override {
        int state = 0;
        for (int handle : m_Handles) {
            const int s = IsAsyncLoadPending(handle);
            if (s == -1) return -1;
            if (s == 1) state = 1;
        }
        return state;
    }

private:
    std::vector<int> m_Handles;
    std::function<void()> m_Completion;
};

}  // namespace

uint32_t ReadFontChar(const char16_t* text) { return DecodeUtf16Char(text); }

int FontCharUnits(const char16_t* text) {
    // A lone or reversed surrogate steps one unit. text[1] is read only after a high surrogate, so
    // a terminator there gives 1.
    if (text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) return 2;
    return 1;
}

std::u16string_view FontPathStem(std::u16string_view path) {
    const size_t dot = path.rfind(u'.');
    return dot == std::u16string_view::npos ? path : path.substr(0, dot);
}

std::u16string FontPageName(std::u16string_view path, int page, std::u16string_view extension) {
    const std::u16string_view stem = FontPathStem(path);
    if (stem.size() > FONT_NAME_MAX) return {};
    char number[16];
    // For "font/main.nfq", page 3 and ".png" the name is "font/main_03.png"; pages from 100 up get
    // three digits.
    std::snprintf(number, sizeof number, "_%02d", page);
    std::u16string name(stem);
    for (const char* c = number; *c; ++c) name.push_back(static_cast<char16_t>(*c));
    name.append(extension);
    if (name.size() > FONT_NAME_MAX) return {};
    return name;
}

CBaseFontSheet::CBaseFontSheet() {
    m_Glyphs.max_load_factor(1.0f);
    m_Glyphs.rehash(8);
}

CBaseFontSheet::~CBaseFontSheet() {
    for (auto& page : m_Pages) ReleaseSpriteSet(&page);
}

bool CBaseFontSheet::CreateSheetTableFromFile(const char16_t* path, const char16_t* extension) {
    std::vector<uint8_t> bytes;
    // A null path, or a read that ReadWholeKitFile refuses, fails before any parsing.
    if (!path || !ReadWholeKitFile(path, eWholeFileKind::FontTable, bytes)) return false;
    return CreateSheetTable(path, bytes.data(), bytes.size(), extension, nullptr);
}

bool CBaseFontSheet::CreateSheetTable(const char16_t* path, const uint8_t* data, size_t size,
                                      const char16_t* extension, Dorvik::Resource::AsyncLoadResourceList* list) {
    // Nothing is stored while the bytes are refused for being too short, having the wrong magic,
    // claiming over 32 pages or holding too few records.
    if (!data || size < FONT_HEADER_SIZE) return false;
    for (int i = 0; i < 4; ++i)
        if (data[i] != kMagic[i]) return false;
    const int pageCount = data[5];
    if (pageCount > FONT_PAGE_MAX) return false;
    const int32_t glyphCount = static_cast<int32_t>(Get32(data + 10));
    // A negative count parses no records, but the signed value is still stored in m_GlyphCount.
    const size_t records = glyphCount > 0 ? static_cast<size_t>(glyphCount) : 0;
    // Dividing avoids overflowing count × 16. With 46 bytes, (46 - 14) / 16 = 2 records fit, so a
    // count of 3 is refused.
    if ((size - FONT_HEADER_SIZE) / FONT_GLYPH_SIZE < records) return false;

    m_FontSize = data[4];
    m_PageCount = pageCount;
    m_HeaderWord6 = Get16(data + 6);
    m_HeaderWord8 = Get16(data + 8);
    m_GlyphCount = glyphCount;

    // An empty extension names no image either: both load no page.
    if (extension && *extension) {
        const std::u16string_view fontPath = path ? std::u16string_view(path) : std::u16string_view();
        if (FontPathStem(fontPath).size() > FONT_NAME_MAX) return false;
        // Every name is built before any page loads, so an over-long name fails the table with
        // nothing loaded.
        std::vector<std::u16string> names;
        for (int i = 0; i < pageCount; ++i) {
            names.push_back(FontPageName(fontPath, i, extension));
            if (names.back().empty()) return false;
        }
        std::vector<int> queued;
        for (int i = 0; i < pageCount; ++i) {
            CSpriteSet& set = m_Pages[i];
            // With a list the image is only queued and may still be pending; without one,
            // PageFailed waits for the load to finish.
            if (list)
                QueueSpriteSetImage(*list, names[i], &set, kPageSmooth, kPageBlend);
            else
                LoadSpriteSet(names[i], &set, kPageSmooth, kPageBlend);
            // A page that did not load used to leave the font reporting success, with text
            // drawn from a failed image. Pages still loading on a list are judged by the
            // list's page check instead.
            const bool failed = list ? (set.m_Frames.empty() || set.m_Frames[0] == -1 ||
                                        IsAsyncLoadPending(set.m_Frames[0]) == -1)
                                     : PageFailed(set);
            if (failed) {
                // Releases pages 0 through i, the failing one included. The header fields have
                // already been stored, but the glyph map is not touched.
                for (int j = 0; j <= i; ++j) ReleaseSpriteSet(&m_Pages[j]);
                return false;
            }
            queued.push_back(set.m_Frames[0]);
        }
        // On success the callback does nothing. On false it clears the glyphs through a weak
        // pointer, so a sheet destroyed first is never reached.
        if (list && !queued.empty()) {
            list->AddLoader(std::make_shared<FontPageCheck>(std::move(queued)),
                            [self = m_WeakSelf.Get()](bool success) {
                                if (success) return;
                                if (auto sheet = self.lock()) sheet->m_Glyphs.clear();
                            },
                            nullptr);
        }
    }

    // The first record of a code point counts.
    for (size_t i = 0; i < records; ++i) {
        // Record i starts at 14 + 16 × i; the size check above keeps every record inside the data.
        const stFontGlyph glyph = ParseGlyph(data + FONT_HEADER_SIZE + i * FONT_GLYPH_SIZE);
        m_Glyphs.try_emplace(glyph.m_Code, glyph);
    }
    return true;
}

bool CBaseFontSheet::GetGlyphMetrics(const char16_t* character, int* xOffset, int* width, int* metric) const {
    const stFontGlyph* g = character ? FindGlyph(ReadFontChar(character)) : nullptr;
    if (!g) return false;
    if (xOffset) *xOffset = g->m_XOffset;
    if (width) *width = g->m_Width;
    if (metric) *metric = g->m_Metric;
    return true;
}

bool CBaseFontSheet::GetGlyphSize(const char16_t* character, int* width, int* height) const {
    const stFontGlyph* g = character ? FindGlyph(ReadFontChar(character)) : nullptr;
    if (!g) return false;
    // Right and bottom are exclusive, so left 10 and right 18 give a width of 8.
    if (width) *width = g->m_Right - g->m_Left;
    if (height) *height = g->m_Bottom - g->m_Top;
    return true;
}

int CBaseFontSheet::GetFontSize() const { return m_FontSize; }

const stFontGlyph* CBaseFontSheet::FindGlyph(uint32_t code) const {
    const auto it = m_Glyphs.find(code);
    return it == m_Glyphs.end() ? nullptr : &it->second;
}

CSpriteSet* CBaseFontSheet::PageSet(int page) {
    // Bounded by the 32 sets rather than m_PageCount, so an index past the table's count still
    // gets a set, possibly an empty one.
    if (page < 0 || page >= FONT_PAGE_MAX) return nullptr;
    return &m_Pages[page];
}

}  // namespace Dorvik
