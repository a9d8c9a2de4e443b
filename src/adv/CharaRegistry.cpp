/*
 * Registers talk characters from a folder's setting files and lays out their pictures.
 * RegisterCharaFromFolder guards RegisterFromFolder with a try. RegisterFromFolder checks the
 * folder, then reads "setting.xml" and "old_setting.xml" in that order, passing each to
 * ReadCharaSettingText with one shared stCharaReading. That function refuses deep nesting before
 * rapidxml parses the text, then turns each element from the first "image" on into a picture.
 * LayoutCharaPicture later picks the first picture whose face range holds a face, and
 * SetCharaGlobal binds the name as a Lua global.
 */
#include "adv/CharaRegistry.h"

#include <lua.hpp>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <exception>
#include <cstdlib>

#include "framework/file/WholeReader.h"
#include "framework/util/TextCode.h"
#include "platform/KitSystem.h"

namespace {

using Element = rapidxml::xml_node<char>;

// Clamps a 64-bit sum into int: 3000000000 becomes INT_MAX. Face numbers are added in 64 bits and
// brought back through here.
int Saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A number as C's atoi reads it (leading blanks, a sign, digits; 0 without digits), held
// inside int instead of overflowing.
int ReadNumber(const char* text) {
    // strtoll itself stops at the long long limits on overflow, and Saturate then clamps to int:
    // "99999999999" gives INT_MAX, "abc" gives 0.
    const long long v = std::strtoll(text, nullptr, 10);
    return Saturate(v);
}

// The attribute's value, or null when the element lacks it.
const char* Attribute(const Element& image, const char* name) {
    const auto* a = image.first_attribute(name);
    return a ? a->value() : nullptr;
}

// Reads one element's attributes and records any missing required one in m_Missing, so the caller
// checks once after a run of reads. Required yields 0 when the attribute is absent, and Optional
// never sets m_Missing.
struct stAttributeReader {
    const Element& m_Image;
    bool m_Missing = false;

    int Required(const char* name) {
        const char* v = Attribute(m_Image, name);
        if (!v) {
            m_Missing = true;
            return 0;
        }
        return ReadNumber(v);
    }
    std::string RequiredText(const char* name) {
        const char* v = Attribute(m_Image, name);
        if (!v) m_Missing = true;
        return v ? v : "";
    }
    int Optional(const char* name, int fallback) const {
        const char* v = Attribute(m_Image, name);
        return v ? ReadNumber(v) : fallback;
    }
};

// Reads the whole file at a data path, zero-terminated; false when it does not open or holds
// more than a setting file may (which the log says).
bool ReadDataFile(const std::string& path, std::vector<uint8_t>& text) {
    if (!Dorvik::File::ReadWholeGameFile(ToWideString(path.c_str()).c_str(), eWholeFileKind::CharaSettings, text))
        return false;
    // The zero terminator lets strchr/strstr in NestsDeeperThan and rapidxml's in-place parse find
    // the end. The vector must outlive the parse, since the parse writes into it.
    text.push_back(0);
    return true;
}

// The parser goes one call deeper for every element it enters, so a file nested a few hundred
// thousand levels deep overflowed the stack. This follows the parser's view of the text (text,
// tags with quoted values, self-closing tags, comments, CDATA, processing instructions and the
// document type with its bracketed part) far enough to find the deepest element nesting.
bool NestsDeeperThan(const char* text, int limit) {
    // Moves p just past the next `end`. When `end` is absent, it moves p to the terminating zero,
    // so the next strchr finds no '<' and the scan stops.
    auto skipPast = [](const char*& p, const char* end) {
        const char* found = std::strstr(p, end);
        p = found ? found + std::strlen(end) : p + std::strlen(p);
    };
    int depth = 0;
    const char* p = text;
    while ((p = std::strchr(p, '<')) != nullptr) {
        if (std::strncmp(p, "<!--", 4) == 0) {
            skipPast(p, "-->");
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            skipPast(p, "]]>");
        } else if (p[1] == '?') {
            skipPast(p, "?>");
        } else if (std::strncmp(p, "<!DOCTYPE", 9) == 0 && std::isspace(static_cast<unsigned char>(p[9]))) {
            // The document type skips its bracketed part whole.
            int brackets = 0;
            // Stops at the first '>' outside brackets: in "<!DOCTYPE x [<!ENTITY a 'b'>]>" the
            // inner '>' sits at bracket depth 1 and is passed over.
            for (p += 9; *p && (*p != '>' || brackets > 0); ++p) {
                if (*p == '[') ++brackets;
                else if (*p == ']' && brackets > 0) --brackets;
            }
        } else if (p[1] == '!') {
            skipPast(p, ">");
        } else if (p[1] == '/') {
            // Depth never goes below 0, so stray closing tags cannot hide later nesting.
            if (depth > 0) --depth;
            skipPast(p, ">");
        } else {
            char quote = 0;
            const char* q = p + 1;
            // Walks to the tag's closing '>', passing over any '>' inside a quoted attribute
            // value.
            for (; *q && (quote || *q != '>'); ++q) {
                if (quote && *q == quote) quote = 0;
                else if (!quote && (*q == '"' || *q == '\'')) quote = *q;
            }
            // An unterminated tag ends the scan as not too deep; the parser then meets the broken
            // text itself.
            if (!*q) return false;
            // A tag ending "/>" opens nothing. With limit 64, the 65th nested open tag returns
            // true at once.
            if (q[-1] != '/' && ++depth > limit) return true;
            p = q + 1;
        }
    }
    return false;
}

}  // namespace

bool ICharaGraphicData::Covers(int face) const {
    // first is widened so that first + count cannot overflow: with first INT_MAX and count 1, face
    // INT_MAX is covered. A count of 0 or less covers no face.
    const long long first = GetFirstFace();
    return face >= first && face < first + GetFaceCount();
}

bool IsSafeTalkPath(const std::string& path) {
    if (path.empty()) return true;
    if (path[0] == '/' || path[0] == '\\') return false;
    // Any second character ':' counts as a drive prefix, so "C:x" is refused.
    if (path.size() >= 2 && path[1] == ':') return false;
    size_t start = 0;
    // Splits on both separators. Using <= also visits the empty last segment after a trailing
    // separator. "a/../b" is refused, while "a/..b" and "..a" pass.
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        const size_t stop = end == std::string::npos ? path.size() : end;
        if (path.compare(start, stop - start, "..") == 0 && stop - start == 2) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

bool ReadCharaSettingText(char* text, eCharaFormat format, stCharaReading& reading, const CharaPictureLoader& load) {
    // Setting files are two levels deep; far deeper nesting is refused as malformed.
    if (NestsDeeperThan(text, 64)) return false;
    rapidxml::xml_document<char> doc;
    try {
        // Nothing in `reading` has changed yet, so a parse_error leaves the reading exactly as it
        // was.
        doc.parse<0>(text);
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    // Without a root "talk" or an "image" under it, the loop reads nothing and the file still
    // counts as read.
    const Element* root = doc.first_node("talk");
    const Element* image = root ? root->first_node("image") : nullptr;
    // From the first "image" on, every following element counts, whatever its name.
    for (; image; image = image->next_sibling()) {
        if (image->type() != rapidxml::node_element) continue;
        stAttributeReader attr{*image};
        const std::string name = attr.RequiredText("name");
        // A missing name ends this file with true; the images already taken stay.
        if (attr.m_Missing) return true;
        // A name seen earlier, in this file or in setting.xml, is skipped. The first file's
        // picture therefore wins, and the face counter does not move for the repeat.
        if (reading.m_Seen.count(name)) continue;
        const std::string ext = attr.RequiredText("ext");
        const int width = attr.Required("width");
        const int height = attr.Required("height");
        const int centerX = attr.Required("center_x");
        const int perRow = attr.Required("side_face_num");
        const int faceCount = attr.Required("face_num");
        int faceX = 0, faceY = 0, faceWidth = 0, faceHeight = 0;
        if (format == CHARA_FORMAT_NEW) {
            faceX = attr.Required("face_x");
            faceY = attr.Required("face_y");
            faceWidth = attr.Required("face_width");
            faceHeight = attr.Required("face_height");
        }
        // Stops before m_Seen, the counter or the entry change, so a half-described element leaves
        // no trace.
        if (attr.m_Missing) return true;
        // A row width below 1 divided by zero when a face of this picture was laid out; such
        // an element is malformed and skipped like a repeat.
        if (perRow < 1) {
            KitLog("talk character " + reading.m_Entry.m_Name + ": image \"" + name + "\" has side_face_num " +
                   std::to_string(perRow) + "; skipped");
            continue;
        }
        const std::string stem = reading.m_Folder + name;
        // For folder "chara/a/", name "smile" and ext "png", the new format gives
        // "chara/a/smile_template.png" and "chara/a/smile_face.png", and the old format gives
        // "chara/a/smile.png".
        const std::string first = format == CHARA_FORMAT_NEW ? stem + "_template." + ext : stem + "." + ext;
        const std::string second = stem + "_face." + ext;
        if (!IsSafeTalkPath(first) || (format == CHARA_FORMAT_NEW && !IsSafeTalkPath(second))) {
            KitLog("talk character " + reading.m_Entry.m_Name + ": image \"" + name + "\" names a path outside the data (" +
                   first + "); skipped");
            continue;
        }
        // Without face_start_num, faces continue from the running counter. For example, 4 faces
        // give 0..3 and the counter becomes 4; a next image with start 10 and 2 faces gives 10..11
        // and the counter becomes 12.
        const int faceStart = attr.Optional("face_start_num", reading.m_FaceCounter);
        reading.m_FaceCounter = Saturate(static_cast<long long>(faceStart) + faceCount);

        std::shared_ptr<ICharaGraphicData> picture;
        if (format == CHARA_FORMAT_NEW) {
            auto p = std::make_shared<stNewFormatCharaGraphicData>();
            p->m_TemplatePath = first;
            // The loader is called for its effect only; the entry keeps just the path.
            load(first);
            p->m_Width = width;
            p->m_Height = height;
            p->m_HeightSpace = attr.Optional("height_space", 0);
            p->m_FacesPerRow = perRow;
            p->m_CenterX = centerX;
            p->m_FaceCount = faceCount;
            p->m_FaceStart = faceStart;
            p->m_FaceSheetPath = second;
            load(second);
            p->m_FaceX = faceX;
            p->m_FaceY = faceY;
            p->m_FaceWidth = faceWidth;
            p->m_FaceHeight = faceHeight;
            picture = std::move(p);
        } else {
            auto p = std::make_shared<stOldFormatCharaGraphicData>();
            p->m_PicturePath = first;
            load(first);
            p->m_Width = width;
            p->m_Height = height;
            p->m_FacesPerRow = perRow;
            p->m_CenterX = centerX;
            p->m_FaceCount = faceCount;
            p->m_FaceStart = faceStart;
            picture = std::move(p);
        }
        // Pictures and formats are pushed in step, so m_Formats[i] tells LayoutCharaPicture which
        // type m_Pictures[i] is cast to.
        reading.m_Entry.m_Pictures.push_back(std::move(picture));
        reading.m_Entry.m_Formats.push_back(format);
        reading.m_Seen.insert(name);
    }
    return true;
}

namespace {

bool RegisterFromFolder(CharaRegistry& registry, const std::string& name, const std::string& folder,
                        const std::string& displayName, const CharaPictureLoader& load) {
    if (!IsSafeTalkPath(folder)) {
        KitLog("talk character " + name + ": the folder \"" + folder + "\" is outside the data; not registered");
        return false;
    }
    stCharaReading reading;
    reading.m_Folder = folder;
    // The separator is appended so that folder + name and folder + file join correctly; an empty
    // folder stays empty.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') reading.m_Folder += '/';
    reading.m_Entry.m_Name = name;
    reading.m_Entry.m_DisplayName = "<tume>" + displayName + "</tume>";

    bool opened = false;
    const std::pair<const char*, eCharaFormat> files[] = {{"setting.xml", CHARA_FORMAT_NEW},
                                                          {"old_setting.xml", CHARA_FORMAT_OLD}};
    // setting.xml goes first, so its picture names and face numbers take precedence. m_Seen and
    // m_FaceCounter carry over into old_setting.xml.
    for (const auto& [file, format] : files) {
        std::vector<uint8_t> text;
        if (!ReadDataFile(reading.m_Folder + file, text)) continue;
        opened = true;
        // A file that is not well-formed stops the registration, and the files after it are
        // not read.
        if (!ReadCharaSettingText(reinterpret_cast<char*>(text.data()), format, reading, load)) {
            KitLog("talk character " + name + ": " + reading.m_Folder + file + " is not well-formed; not registered");
            return false;
        }
    }
    // The registry is written only here, after both files, so every failure leaves an earlier
    // entry of that name in place.
    if (!opened) return false;
    registry[name] = std::move(reading.m_Entry);
    return true;
}

}  // namespace

bool RegisterCharaFromFolder(CharaRegistry& registry, const std::string& name, const std::string& folder,
                             const std::string& displayName, const CharaPictureLoader& load) {
    // Any other failure stops the registration the same way; none reaches the script.
    try {
        return RegisterFromFolder(registry, name, folder, displayName, load);
    } catch (const std::exception& e) {
        KitLog("talk character " + name + " is not registered: " + e.what());
        return false;
    }
}

stCharaLayout LayoutCharaPicture(const stCharaEntry& entry, int face, int position, float footX, float footY,
                                 bool mirror) {
    stCharaLayout layout;
    layout.m_Mirror = mirror;
    // The first picture in registration order whose range holds the face is used. If none does,
    // the layout stays NONE with no parts.
    for (size_t i = 0; i < entry.m_Pictures.size(); ++i) {
        const ICharaGraphicData& data = *entry.m_Pictures[i];
        if (!data.Covers(face)) continue;
        // Covers() holds face - first inside int's range.
        const int k = static_cast<int>(static_cast<long long>(face) - data.GetFirstFace());
        if (entry.m_Formats[i] == CHARA_FORMAT_NEW) {
            const auto& p = static_cast<const stNewFormatCharaGraphicData&>(data);
            // k 5 with 3 faces per row gives column 2, row 1. Registration keeps m_FacesPerRow at
            // 1 or more, so this never divides by zero.
            const int column = k % p.m_FacesPerRow, row = k / p.m_FacesPerRow;
            layout.m_Kind = stCharaLayout::GROUP;
            layout.m_X = footX - static_cast<float>(p.m_CenterX);
            // The group's top sits the body height plus height_space above the foot.
            layout.m_Y = footY - static_cast<float>(static_cast<long long>(p.m_Height) + p.m_HeightSpace);
            stCharaPart body;
            body.m_Path = p.m_TemplatePath;
            body.m_SrcW = static_cast<float>(p.m_Width);
            body.m_SrcH = static_cast<float>(p.m_Height);
            stCharaPart faceCut;
            faceCut.m_Path = p.m_FaceSheetPath;
            // Mirroring reflects the face inside the body: width 200, face width 40 and face_x 30
            // put the face at 130.
            faceCut.m_X = static_cast<float>(mirror ? static_cast<long long>(p.m_Width) - p.m_FaceWidth - p.m_FaceX
                                                    : p.m_FaceX);
            faceCut.m_Y = static_cast<float>(p.m_FaceY);
            // Face-sheet cells are framed by 1-pixel borders: with face width 40, column 2 starts
            // at 41 * 2 + 1 = 83.
            faceCut.m_SrcX = static_cast<float>((static_cast<long long>(p.m_FaceWidth) + 1) * column + 1);
            faceCut.m_SrcY = static_cast<float>((static_cast<long long>(p.m_FaceHeight) + 1) * row + 1);
            faceCut.m_SrcW = static_cast<float>(p.m_FaceWidth);
            faceCut.m_SrcH = static_cast<float>(p.m_FaceHeight);
            layout.m_Parts = {body, faceCut};
        } else {
            const auto& p = static_cast<const stOldFormatCharaGraphicData&>(data);
            const int column = k % p.m_FacesPerRow, row = k / p.m_FacesPerRow;
            // Positions 0 and 1 anchor at center_x, and positions 2 and 3 anchor at the same
            // distance from the right edge. With width 100 and center 30, the right-side anchor is
            // 70.
            const long long anchor = position <= 1 ? p.m_CenterX : static_cast<long long>(p.m_Width) - p.m_CenterX;
            layout.m_Kind = stCharaLayout::SINGLE;
            stCharaPart part;
            part.m_Path = p.m_PicturePath;
            part.m_X = footX - static_cast<float>(anchor);
            part.m_Y = footY - static_cast<float>(p.m_Height);
            // Old sheets have no borders: column 2 of a 100-wide picture starts at 200.
            part.m_SrcX = static_cast<float>(static_cast<long long>(p.m_Width) * column);
            part.m_SrcY = static_cast<float>(static_cast<long long>(p.m_Height) * row);
            part.m_SrcW = static_cast<float>(p.m_Width);
            part.m_SrcH = static_cast<float>(p.m_Height);
            layout.m_Parts = {part};
        }
        return layout;
    }
    return layout;
}

bool SetCharaGlobal(lua_State* L, const std::string& name) {
    lua_pushglobaltable(L);
    lua_pushlstring(L, name.data(), name.size());
    // A raw read, so a metatable on the global table plays no part in the check.
    lua_rawget(L, -2);
    const int type = lua_type(L, -1);
    // Comparing the raw length and the bytes lets a repeat registration with the same value
    // succeed without writing.
    const bool same = type == LUA_TSTRING && lua_rawlen(L, -1) == name.size() &&
                      std::equal(name.begin(), name.end(), lua_tostring(L, -1));
    lua_pop(L, 1);
    if (same) {
        lua_pop(L, 1);
        return true;
    }
    // Setting it over a global the scripts already use ("print", "g_ADVObject", a function of
    // the scripts' own) broke every later call of it.
    if (type != LUA_TNIL) {
        lua_pop(L, 1);
        // The type was taken before the pop, so naming it here needs nothing on the stack.
        KitLog("talk character " + name + " is registered, but the global of that name is a " + lua_typename(L, type) +
               " and stays as it is");
        return false;
    }
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlstring(L, name.data(), name.size());
    // Writes key and value into the global table at -3 and pops both; the next pop removes the
    // table, leaving the stack as it was on every path.
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return true;
}
