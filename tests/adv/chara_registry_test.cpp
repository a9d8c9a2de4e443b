/*
 * Tests how characters are registered from folders in a mounted archive, how their setting.xml and
 * old_setting.xml are read, how a face is laid out, which talk paths are accepted, and how a
 * character name becomes a Lua global. The CharaTest fixture packs files into data.bin, mounts
 * them, and registers through RegisterCharaFromFolder with a loader that records each picture
 * path. Faces and Layout then read the result back from the registry. The later tests call
 * LayoutCharaPicture, ReadCharaSettingText, IsSafeTalkPath and SetCharaGlobal directly on
 * hand-built entries or text.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "adv/CharaRegistry.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

// A new-format image element; `extra` goes in as written.
std::string NewImage(const std::string& name, int faces, const std::string& extra = "") {
    // Fixed geometry with the face-grid attributes the new format needs; `extra` lands just before
    // "/>", so it can add attributes such as face_start_num.
    return "<image name=\"" + name + "\" ext=\"png\" width=\"400\" height=\"600\" center_x=\"200\" side_face_num=\"4\" face_num=\"" +
           std::to_string(faces) + "\" face_x=\"150\" face_y=\"80\" face_width=\"100\" face_height=\"120\" " + extra + "/>";
}
// Carries no face_x, face_y, face_width or face_height, since old-format images are read without
// them.
std::string OldImage(const std::string& name, int faces, const std::string& extra = "") {
    return "<image name=\"" + name + "\" ext=\"png\" width=\"300\" height=\"500\" center_x=\"100\" side_face_num=\"3\" face_num=\"" +
           std::to_string(faces) + "\" " + extra + "/>";
}
// Wraps the body in an XML declaration and the talk root element that the reader expects.
std::string Talk(const std::string& body) { return "<?xml version=\"1.0\"?>\n<talk>" + body + "</talk>\n"; }

// Character folders in an archive mounted as the game's data, and a picture loader that records
// the paths asked for.
class CharaTest : public ::testing::Test {
protected:
    // Each map key becomes a path inside data.bin in the temporary directory, and the default
    // slots are then mounted over that directory; every test calls this before Register so the
    // folders can be found.
    void Mount(const std::map<std::string, std::string>& files) {
        testsupport::PackBuilder pack;
        for (const auto& [path, bytes] : files) pack.Add(path, bytes);
        pack.WriteTo(m_Dir / "data.bin");
        m_Root.MountDefaultSlots();
    }

    // Returns whether the character was registered; each picture path passed to the loader is
    // appended to m_Loaded in request order.
    bool Register(const std::string& name, const std::string& folder, const std::string& display = "Name") {
        return RegisterCharaFromFolder(m_Registry, name, folder, display,
                                       [this](const std::string& p) { m_Loaded.push_back(p); });
    }
    // First face and count of every picture of a registered character.
    std::vector<std::pair<int, int>> Faces(const std::string& name) const {
        // One pair per picture in registry order, so the face numbering across files can be
        // compared as a whole.
        std::vector<std::pair<int, int>> out;
        for (const auto& p : m_Registry.at(name).m_Pictures) out.emplace_back(p->GetFirstFace(), p->GetFaceCount());
        return out;
    }
    stCharaLayout Layout(const std::string& name, int face, int position = 0, bool mirror = false) const {
        // Lays out at a fixed anchor of 640, 700, the same anchor the layout tests below compute
        // their expected coordinates from.
        return LayoutCharaPicture(m_Registry.at(name), face, position, 640.0f, 700.0f, mirror);
    }

    testsupport::TempDir m_Dir;
    // m_Root is built from m_Dir.Path(), so m_Dir must stay declared above it; members are
    // initialised in declaration order.
    testsupport::FileRoot m_Root{m_Dir.Path()};
    CharaRegistry m_Registry;
    // Cleared by tests that register more than once and want only the newest requests.
    std::vector<std::string> m_Loaded;
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(CharaTest, FolderWithOrWithoutFinalSeparatorReadsTheSameFiles) {
    Mount({{"chara/kaliso/setting.xml", Talk(NewImage("body", 2))}});
    // The backslash form is kept as written: the expected paths below join it with no extra "/",
    // e.g. "chara/kaliso\\body_template.png".
    for (const std::string folder : {"chara/kaliso", "chara/kaliso/", "chara/kaliso\\"}) {
        SCOPED_TRACE(folder);
        m_Loaded.clear();
        ASSERT_TRUE(Register("Kaliso", folder));
        EXPECT_EQ(Faces("Kaliso"), (Pairs{{0, 2}}));
        const std::string base = folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
        // A new-format picture loads its template first, then its face sheet.
        EXPECT_EQ(m_Loaded, (std::vector<std::string>{base + "body_template.png", base + "body_face.png"}));
    }
}

TEST_F(CharaTest, FaceNumbersRunOnAcrossPicturesAndFiles) {
    Mount({{"c/setting.xml", Talk(NewImage("a", 4) + NewImage("b", 6))},
           {"c/old_setting.xml", Talk(OldImage("a", 9) + OldImage("sheet", 2) + OldImage("late", 3, "face_start_num=\"40\""))},
           {"d/setting.xml", Talk(NewImage("a", 4, "face_start_num=\"7\"") + NewImage("b", 2))}});
    // Trace: new a covers 0..3 and b covers 4..9, leaving the counter at 10; old a is skipped,
    // sheet takes 10..11, and late jumps to 40..42.
    ASSERT_TRUE(Register("C", "c"));
    // "a" of the old file repeats a name of the new one and is skipped; the counter goes on.
    EXPECT_EQ(Faces("C"), (Pairs{{0, 4}, {4, 6}, {10, 2}, {40, 3}}));
    // 1 marks a picture read from setting.xml and 0 one read from old_setting.xml.
    EXPECT_EQ(m_Registry.at("C").m_Formats, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(Layout("C", 3).m_Parts[0].m_Path, "c/a_template.png");
    EXPECT_EQ(Layout("C", 4).m_Parts[0].m_Path, "c/b_template.png");
    // Face 9 is the last face of b; part 1 of a new-format layout is the face sheet.
    EXPECT_EQ(Layout("C", 9).m_Parts[1].m_Path, "c/b_face.png");
    // Old-format pictures are a single sheet named name.ext, with no _template or _face suffix.
    EXPECT_EQ(Layout("C", 10).m_Parts[0].m_Path, "c/sheet.png");
    // -1 lies before any picture, 12 and 39 fall in the gap after sheet, and 43 lies past late.
    for (int face : {-1, 12, 39, 43}) EXPECT_EQ(Layout("C", face).m_Kind, stCharaLayout::NONE) << face;
    // An explicit first face moves the counter on from there.
    ASSERT_TRUE(Register("D", "d"));
    // a starts at 7 and covers 7..10, so b follows at 11 with no explicit start.
    EXPECT_EQ(Faces("D"), (Pairs{{7, 4}, {11, 2}}));
}

TEST_F(CharaTest, ReadingStartsAtTheFirstImageAndTakesEveryFollowingElement) {
    Mount({{"c/setting.xml", Talk("<note name=\"x\"/>" + NewImage("a", 1) + "<pose name=\"p\" ext=\"png\" width=\"1\" height=\"1\" "
                                  "center_x=\"0\" side_face_num=\"1\" face_num=\"2\" face_x=\"0\" face_y=\"0\" face_width=\"1\" "
                                  "face_height=\"1\"/>")}});
    ASSERT_TRUE(Register("C", "c"));
    // The note before the first image is ignored, while the pose element after it is read as a
    // picture despite its element name.
    EXPECT_EQ(Faces("C"), (Pairs{{0, 1}, {1, 2}}));
}

TEST_F(CharaTest, MissingAttributeEndsThatFileOnly) {
    const std::string noFaceX = "<image name=\"m\" ext=\"png\" width=\"1\" height=\"1\" center_x=\"0\" side_face_num=\"1\" face_num=\"1\" "
                                "face_y=\"0\" face_width=\"1\" face_height=\"1\"/>";
    Mount({{"c/setting.xml", Talk(NewImage("a", 2) + noFaceX + NewImage("b", 2))},
           {"c/old_setting.xml", Talk("<image ext=\"png\"/>" + OldImage("o", 1))},
           {"d/old_setting.xml", Talk(OldImage("o", 1) + "<image name=\"p\" ext=\"png\"/>" + OldImage("q", 1))}});
    ASSERT_TRUE(Register("C", "c"));
    // c's new file stops at noFaceX, so a alone is kept; c's old file stops at its first, nameless
    // image, so o is never read.
    EXPECT_EQ(Faces("C"), (Pairs{{0, 2}}));  // "b" not read; the old file ends at its nameless image
    ASSERT_TRUE(Register("D", "d"));
    // d keeps o, then stops at the nameless p, so q is never reached.
    EXPECT_EQ(Faces("D"), (Pairs{{0, 1}}));
    // face_x and the others are not read from the old format: an old image without them is whole.
    EXPECT_EQ(m_Registry.at("D").m_Formats, (std::vector<int>{0}));
}

TEST_F(CharaTest, NothingRegisteredWithoutFilesOrWithMalformedXml) {
    Mount({{"bad/setting.xml", "<talk><image name=\"a\"</talk>"},
           {"bad/old_setting.xml", Talk(OldImage("o", 1))},
           {"badold/setting.xml", Talk(NewImage("a", 1))},
           {"badold/old_setting.xml", "<talk>"},
           {"empty/setting.xml", ""},
           {"oldonly/old_setting.xml", Talk(OldImage("o", 2))}});
    // A pre-existing entry shows that a failed registration leaves the registry untouched.
    m_Registry["Bad"].m_Name = "earlier";
    // With neither file present, registration fails.
    EXPECT_FALSE(Register("None", "nowhere"));
    EXPECT_FALSE(Register("Bad", "bad"));
    EXPECT_EQ(m_Registry.at("Bad").m_Name, "earlier");  // the earlier entry stays
    // setting.xml is fine but old_setting.xml is malformed: its pictures were already requested,
    // yet nothing is registered.
    EXPECT_FALSE(Register("BadOld", "badold"));
    // Neither failed name leaves an entry behind.
    EXPECT_EQ(m_Registry.count("None") + m_Registry.count("BadOld"), 0u);
    // A bad setting.xml keeps old_setting.xml from being read at all.
    EXPECT_EQ(m_Loaded, (std::vector<std::string>{"badold/a_template.png", "badold/a_face.png"}));
    // An empty file is well-formed enough: registered with no pictures.
    EXPECT_TRUE(Register("Empty", "empty"));
    EXPECT_TRUE(m_Registry.at("Empty").m_Pictures.empty());
    EXPECT_TRUE(Register("OldOnly", "oldonly"));
    // old_setting.xml alone is enough, and its numbering starts at 0.
    EXPECT_EQ(Faces("OldOnly"), (Pairs{{0, 2}}));
}

// A failure inside the reading (here a picture loader that throws) registers nothing and never
// reaches the script.
TEST_F(CharaTest, AFailureWhileReadingRegistersNothing) {
    Mount({{"c/setting.xml", Talk(NewImage("a", 2))}});
    // The loader is called while setting.xml is being read, so the throw ends registration midway.
    const bool registered = RegisterCharaFromFolder(m_Registry, "C", "c", "C", [](const std::string&) {
        throw std::runtime_error("out of pictures");
    });
    EXPECT_FALSE(registered);
    // The exception does not escape to the test, and no entry is left behind.
    EXPECT_EQ(m_Registry.count("C"), 0u);
}

TEST_F(CharaTest, SecondRegistrationReplacesTheFirst) {
    Mount({{"one/setting.xml", Talk(NewImage("a", 2))}, {"two/old_setting.xml", Talk(OldImage("b", 5))}});
    ASSERT_TRUE(Register("Ame", "one", "Ame"));
    // Same key, different folder: the whole entry is replaced, not merged.
    ASSERT_TRUE(Register("Ame", "two", "Rain"));
    const stCharaEntry& e = m_Registry.at("Ame");
    // The display name is stored wrapped in tume tags.
    EXPECT_EQ(e.m_DisplayName, "<tume>Rain</tume>");
    // Only the second folder's picture remains, numbered again from 0.
    EXPECT_EQ(Faces("Ame"), (Pairs{{0, 5}}));
    EXPECT_EQ(Layout("Ame", 0).m_Parts[0].m_Path, "two/b.png");
}

// side_face_num 0 used to divide by zero when a face of the picture was laid out.
TEST_F(CharaTest, RowWidthBelowOneSkipsTheImage) {
    // z (side_face_num 0) and y (side_face_num -2) are dropped and take no faces.
    Mount({{"c/setting.xml", Talk(NewImage("a", 2) +
                                  "<image name=\"z\" ext=\"png\" width=\"1\" height=\"1\" center_x=\"0\" side_face_num=\"0\" "
                                  "face_num=\"3\" face_x=\"0\" face_y=\"0\" face_width=\"1\" face_height=\"1\"/>" +
                                  NewImage("b", 1))},
           {"c/old_setting.xml", Talk("<image name=\"y\" ext=\"png\" width=\"1\" height=\"1\" center_x=\"0\" side_face_num=\"-2\" "
                                      "face_num=\"1\"/>" + OldImage("o", 1))}});
    ASSERT_TRUE(Register("C", "c"));
    // Trace: a covers 0..1, b gets 2 because z took none, and o gets 3 after y is dropped.
    EXPECT_EQ(Faces("C"), (Pairs{{0, 2}, {2, 1}, {3, 1}}));
    // Every face left in range lays out; nothing reaches a zero row width.
    for (int face = 0; face < 4; ++face) EXPECT_NE(Layout("C", face).m_Kind, stCharaLayout::NONE) << face;
}

TEST_F(CharaTest, PathsOutsideTheDataAreRefused) {
    // Names or extensions that climb with ".." under either separator are dropped; "sub/ok" is a
    // plain subfolder and is accepted.
    Mount({{"c/setting.xml", Talk(NewImage("../../etc/x", 1) + NewImage("a", 1, "") + NewImage("b\\..\\..\\y", 1) +
                                  "<image name=\"e\" ext=\"png/../../z\" width=\"1\" height=\"1\" center_x=\"0\" side_face_num=\"1\" "
                                  "face_num=\"1\" face_x=\"0\" face_y=\"0\" face_width=\"1\" face_height=\"1\"/>" +
                                  NewImage("sub/ok", 1))}});
    // Absolute, UNC, drive-letter and climbing folders, including one that climbs back into "c",
    // are all refused.
    for (const std::string folder : {"/etc", "\\\\server\\share", "C:/data", "c:", "../c", "c/../../c", "c/.."}) {
        EXPECT_FALSE(Register("Out", folder)) << folder;
    }
    // A refused folder is rejected before any picture is requested.
    EXPECT_TRUE(m_Loaded.empty());
    ASSERT_TRUE(Register("C", "c"));
    EXPECT_EQ(m_Loaded, (std::vector<std::string>{"c/a_template.png", "c/a_face.png", "c/sub/ok_template.png",
                                                  "c/sub/ok_face.png"}));
    // The dropped images take no faces, so a and sub/ok get 0 and 1.
    EXPECT_EQ(Faces("C"), (Pairs{{0, 1}, {1, 1}}));
}

TEST(TalkPathTest, SafeAndUnsafeForms) {
    // ".." is refused only as a whole path component, under "/" or "\\"; a leading separator and a
    // drive letter such as "C:" are refused, while "talk:a" passes.
    const std::pair<const char*, bool> cases[] = {
        {"", true},         {"talk/chara/a.png", true}, {"a..b/c", true},     {"..a/b", true},    {"a/b..", true},
        {".", true},        {"./a", true},              {"..", false},        {"../a", false},    {"a/../b", false},
        {"a\\..\\b", false}, {"a/..", false},           {"/a", false},        {"\\a", false},     {"C:", false},
        {"c:\\a", false},   {"talk:a", true},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(IsSafeTalkPath(path), safe) << path;
}

TEST(CharaLayoutTest, NewFormatCutsTheFaceFromAGridWithOnePixelLines) {
    stCharaEntry e;
    auto p = std::make_shared<stNewFormatCharaGraphicData>();
    p->m_TemplatePath = "body.png";
    p->m_FaceSheetPath = "faces.png";
    p->m_Width = 400;
    p->m_Height = 600;
    p->m_HeightSpace = 20;
    p->m_CenterX = 180;
    p->m_FacesPerRow = 4;
    p->m_FaceCount = 8;
    p->m_FaceStart = 0;
    p->m_FaceX = 150;
    p->m_FaceY = 90;
    p->m_FaceWidth = 100;
    p->m_FaceHeight = 120;
    e.m_Pictures.push_back(p);
    e.m_Formats.push_back(CHARA_FORMAT_NEW);

    // Face 5 at position 2 with anchor 640, 700, not mirrored.
    const stCharaLayout l = LayoutCharaPicture(e, 5, 2, 640.0f, 700.0f, false);
    ASSERT_EQ(l.m_Kind, stCharaLayout::GROUP);
    // The group's x is anchor x minus centre x, here 460; position 2 does not move a new-format
    // picture.
    EXPECT_FLOAT_EQ(l.m_X, 640 - 180);
    // The group's y is anchor y minus height plus height space: 700 - 620 = 80.
    EXPECT_FLOAT_EQ(l.m_Y, 700 - (600 + 20));
    ASSERT_EQ(l.m_Parts.size(), 2u);
    const stCharaPart& body = l.m_Parts[0];
    EXPECT_EQ(body.m_Path, "body.png");
    EXPECT_EQ((std::vector<float>{body.m_X, body.m_Y, body.m_SrcX, body.m_SrcY, body.m_SrcW, body.m_SrcH}),
              (std::vector<float>{0, 0, 0, 0, 400, 600}));
    const stCharaPart& face = l.m_Parts[1];
    EXPECT_EQ(face.m_Path, "faces.png");
    EXPECT_EQ((std::vector<float>{face.m_X, face.m_Y, face.m_SrcX, face.m_SrcY, face.m_SrcW, face.m_SrcH}),
              (std::vector<float>{150, 90, 102, 122, 100, 120}));
    // Mirrored, the face sits measured from the right edge: 400 - 100 - 150 = 150, and with
    // face x 50 at 250.
    EXPECT_FLOAT_EQ(LayoutCharaPicture(e, 5, 2, 0, 0, true).m_Parts[1].m_X, 150);
    p->m_FaceX = 50;
    const stCharaLayout m = LayoutCharaPicture(e, 0, 0, 0, 0, true);
    EXPECT_TRUE(m.m_Mirror);
    // With face x 50: 400 - 100 - 50 = 250.
    EXPECT_FLOAT_EQ(m.m_Parts[1].m_X, 250);
    EXPECT_FLOAT_EQ(LayoutCharaPicture(e, 0, 0, 0, 0, false).m_Parts[1].m_X, 50);
    // Faces 0..7 exist, so 8 lies past the last one.
    EXPECT_EQ(LayoutCharaPicture(e, 8, 0, 0, 0, false).m_Kind, stCharaLayout::NONE);
}

// The old format draws the whole cell as one part, anchored on the side chosen by position.
TEST(CharaLayoutTest, OldFormatAnchorsBySideAndPacksCellsWithoutGaps) {
    stCharaEntry e;
    auto p = std::make_shared<stOldFormatCharaGraphicData>();
    p->m_Width = 300;
    p->m_Height = 500;
    p->m_CenterX = 100;
    p->m_FacesPerRow = 3;
    p->m_FaceCount = 6;
    p->m_FaceStart = 10;
    e.m_Pictures.push_back(p);
    e.m_Formats.push_back(CHARA_FORMAT_OLD);
    struct Case { int position; int face; float x; float srcX, srcY; };
    // Positions 0 and 1 anchor at 640 - centre x 100 = 540; positions 2 and 3 at 640 - (300 - 100)
    // = 440. Face index minus 10 gives the cell: index 2 is column 2 (srcX 600), index 3 wraps to
    // row 1 (srcY 500), and index 5 is row 1, column 2.
    const Case cases[] = {{0, 10, 540, 0, 0}, {1, 12, 540, 600, 0}, {2, 13, 440, 0, 500}, {3, 15, 440, 600, 500}};
    for (const Case& c : cases) {
        const stCharaLayout l = LayoutCharaPicture(e, c.face, c.position, 640.0f, 700.0f, false);
        ASSERT_EQ(l.m_Kind, stCharaLayout::SINGLE) << c.position;
        ASSERT_EQ(l.m_Parts.size(), 1u);
        const stCharaPart& part = l.m_Parts[0];
        EXPECT_EQ((std::vector<float>{part.m_X, part.m_Y, part.m_SrcX, part.m_SrcY, part.m_SrcW, part.m_SrcH}),
                  (std::vector<float>{c.x, 200, c.srcX, c.srcY, 300, 500}))
            << c.position;
    }
}

TEST(CharaGlobalTest, SetsTheNameButNeverOverAnotherGlobal) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // A non-string global that must survive the call below.
    lua_pushinteger(L, 5);
    lua_setglobal(L, "g_ADVObject");
    EXPECT_TRUE(SetCharaGlobal(L, "Foo"));
    // Setting the same name a second time succeeds because the global already holds that name.
    EXPECT_TRUE(SetCharaGlobal(L, "Foo"));  // again: already the name
    // An existing function global is refused and left as it was.
    EXPECT_FALSE(SetCharaGlobal(L, "print"));
    EXPECT_FALSE(SetCharaGlobal(L, "g_ADVObject"));
    ASSERT_EQ(luaL_dostring(L, "return Foo, type(print), g_ADVObject"), LUA_OK);
    EXPECT_STREQ(lua_tostring(L, -3), "Foo");
    EXPECT_STREQ(lua_tostring(L, -2), "function");
    EXPECT_EQ(lua_tointeger(L, -1), 5);
    // Exactly the three returned values remain, so the calls above left the Lua stack balanced.
    EXPECT_EQ(lua_gettop(L), 3);
    lua_close(L);
}

}  // namespace

namespace {

// Numbers read like C's atoi, held inside int: the running face counter and a face's place
// in its picture never overflow.
TEST(CharaSettingTextTest, NumbersReadLikeAtoiAndStayInsideInt) {
    struct Case {
        const char* faceNum;
        const char* start;  // null: not written
        // counterAfter is first + count, held inside int: with start 10 and count -2 it is 8.
        int first, count, counterAfter;
    };
    const Case cases[] = {
        {"3abc", nullptr, 0, 3, 3},
        {" 12", nullptr, 0, 12, 12},
        {"+4", "5", 5, 4, 9},
        {"x", nullptr, 0, 0, 0},
        {"-2", "10", 10, -2, 8},
        {"99999999999", nullptr, 0, INT32_MAX, INT32_MAX},
        {"5", "2147483647", INT32_MAX, 5, INT32_MAX},
        {"5", "-99999999999", INT32_MIN, 5, INT32_MIN + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faceNum);
        std::string xml = std::string("<talk><image name=\"a\" ext=\"png\" width=\"10\" height=\"10\" center_x=\"0\" "
                                      "side_face_num=\"2\" face_num=\"") + c.faceNum + "\"" +
                          (c.start ? std::string(" face_start_num=\"") + c.start + "\"" : "") + "/></talk>";
        stCharaReading reading;
        // The old format needs no face_x and the others; the loader returns nothing because no
        // pictures are needed here.
        ASSERT_TRUE(ReadCharaSettingText(xml.data(), CHARA_FORMAT_OLD, reading, [](const std::string&) { return nullptr; }));
        ASSERT_EQ(reading.m_Entry.m_Pictures.size(), 1u);
        EXPECT_EQ(reading.m_Entry.m_Pictures[0]->GetFirstFace(), c.first);
        EXPECT_EQ(reading.m_Entry.m_Pictures[0]->GetFaceCount(), c.count);
        EXPECT_EQ(reading.m_FaceCounter, c.counterAfter);
        // The last face laid out, when the picture covers any.
        if (c.count > 0) {
            // Summed in long long and clamped, so a picture starting at INT32_MAX is checked at
            // INT32_MAX itself and the sum never overflows.
            const int last = static_cast<int>(std::min<long long>(static_cast<long long>(c.first) + c.count - 1, INT32_MAX));
            EXPECT_EQ(LayoutCharaPicture(reading.m_Entry, last, 0, 0, 0, false).m_Kind, stCharaLayout::SINGLE);
        }
    }
}

}  // namespace

namespace {

// Every element the parser enters took a level of the stack, so a file nested some hundred
// thousand levels deep overflowed it; such files are refused before parsing.
TEST(CharaSettingTextTest, DeepNestingIsRefusedWhileOrdinaryMarkupReads) {
    // A complete old-format image, so any refusal below comes from nesting alone.
    const std::string image = "<image name=\"a\" ext=\"png\" width=\"1\" height=\"1\" center_x=\"0\" side_face_num=\"1\" face_num=\"2\"/>";
    auto nested = [](int levels, const std::string& open) {
        std::string s = "<talk>";
        for (int i = 0; i < levels; ++i) s += open;
        for (int i = 0; i < levels; ++i) s += "</a>";
        return s + "</talk>";
    };
    struct Case {
        std::string what, text;
        bool read;
    };
    const std::vector<Case> cases = {
        {"flat", "<?xml version=\"1.0\"?><!-- <a><a> --><talk>" + image + "</talk>", true},
        {"markup inside values, comments and CDATA",
         "<!DOCTYPE talk [ <!ELEMENT talk ANY> ]><talk><![CDATA[<a><a>]]>" + image +
             "<note text=\"a > b /> <c>\" other='<d>'/></talk>",
         true},
        {"63 levels", nested(63, "<a>"), true},
        {"64 levels", nested(64, "<a>"), false},
        {"200000 levels", nested(200000, "<a>"), false},
        {"levels behind unknown <! forms", nested(200, "<a><!x[>"), false},
        {"levels between closing tags of a document type", nested(200, "<a><!DOCTYPE x [ </a> ]>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // c is const, so this copy gives ReadCharaSettingText a writable buffer from data().
        std::string text = c.text;
        stCharaReading reading;
        EXPECT_EQ(ReadCharaSettingText(text.data(), CHARA_FORMAT_OLD, reading, [](const std::string&) { return nullptr; }),
                  c.read);
    }
}

}  // namespace
