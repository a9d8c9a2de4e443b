// Characters as the scripts see them: "regChara" from the registration data, the bare name
// afterwards, a name that is already a global, and the character pictures the host builds.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "adv/DrawObject.h"
#include "support/TalkFixture.h"

namespace chara_script_test {

using namespace testsupport;

const std::string kCharaSetting =
    "<talk><image name=\"body\" ext=\"png\" width=\"400\" height=\"600\" center_x=\"200\" side_face_num=\"2\" face_num=\"4\" "
    "face_x=\"150\" face_y=\"80\" face_width=\"100\" face_height=\"120\" height_space=\"20\"/></talk>";
const std::string kCharaOldSetting =
    "<talk><image name=\"sheet\" ext=\"png\" width=\"300\" height=\"500\" center_x=\"100\" side_face_num=\"3\" face_num=\"6\"/></talk>";
const char kCharaScene[] = "talk/script/scenario/s.lua";

class CharaScriptTest : public ::testing::Test {
protected:
    // Mounts the registration data, two character folders and a scene, then sets the host up.
    void Start(const std::string& regData, const std::string& scene) {
        m_Data.Archive("talk/script/regData.lua", regData)
            .Archive(kCharaScene, scene)
            .Archive("chara/foo/setting.xml", kCharaSetting)
            .Archive("chara/old/old_setting.xml", kCharaOldSetting)
            .Mount();
        m_Layer = m_Data.MakeLayer();
        ASSERT_NE(m_Layer->m_Lua, nullptr);
    }
    // Runs the scene with Decide pressed every other frame until it ends.
    void RunScene() {
        m_Layer->RequestScript(kCharaScene);
        for (int frame = 1; frame < 200 && !m_Layer->IsFinished(); ++frame) {
            SetKey(KEY_DECIDE, frame % 2 == 0);
            m_Layer->Update();
        }
        ReleaseAllKeys();
        ASSERT_TRUE(m_Layer->IsFinished());
    }
    std::string Global(const char* name) {
        lua_State* L = m_Layer->m_Lua;
        lua_getglobal(L, name);
        std::string v = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return v;
    }

    TalkData m_Data;
    std::unique_ptr<TestTalkLayer> m_Layer;
};

TEST_F(CharaScriptTest, RegisteredNamesCanBeWrittenBareButNeverReplaceAGlobal) {
    Start("g_ADVObject:regChara('Foo', 'chara/foo', 'Foo')\n"
          "g_ADVObject:regChara('print', 'chara/old/', 'Printer')\n"
          "g_ADVObject:regChara('g_ADVObject', 'chara/foo', 'Host')\n"
          "g_ADVObject:regChara('Ghost', 'nowhere', 'Ghost')\n"
          "g_ADVObject:regChara('Escape', '../chara/foo', 'Out')\n",
          "g_ADVObject:active(Foo, 0, 3)\n"
          "g_ADVObject:message(Foo, 'hello')\n"
          "g_ADVObject:active('print', 2, 5)\n"
          "g_ADVObject:message('print', 'still a function: ' .. type(print))\n");
    BasicADVLayer& host = *m_Layer;
    // Registered under every name that has files, globals or not.
    for (const char* name : {"Foo", "print", "g_ADVObject"}) EXPECT_EQ(host.m_Charas.count(name), 1u) << name;
    EXPECT_EQ(host.m_Charas.count("Ghost"), 0u);
    EXPECT_EQ(host.m_Charas.count("Escape"), 0u);
    EXPECT_EQ(host.m_Charas.at("print").m_DisplayName, "<tume>Printer</tume>");
    EXPECT_EQ(Global("Foo"), "Foo");
    EXPECT_EQ(Global("print"), "function");
    EXPECT_EQ(Global("g_ADVObject"), "userdata");
    EXPECT_EQ(Global("Ghost"), "nil");

    RunScene();
    // The scene ran to its end: both placed, with the faces asked for.
    EXPECT_EQ(host.m_Backlog.size(), 2u);
}

TEST_F(CharaScriptTest, CharacterPicturesAreBuiltFromTheRegisteredLayout) {
    Start("g_ADVObject:regChara('Foo', 'chara/foo', 'Foo')\ng_ADVObject:regChara('Old', 'chara/old', 'Old')\n",
          "g_ADVObject:active(Foo, 1, 3)\ng_ADVObject:active(Old, 3, 4)\ng_ADVObject:message(Foo, 'x')\n");
    BasicADVLayer& host = *m_Layer;
    m_Layer->RequestScript(kCharaScene);
    m_Layer->Update();
    ASSERT_FALSE(m_Layer->IsFinished());

    // Foo, face 3 of a 2-wide grid: row 1, column 1.
    auto body = host.GetCharaDrawObject(1, CADVPoint(640, 700), true);
    auto* group = dynamic_cast<MultiDrawObject*>(body.get());
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->GetPosition().m_X, 440);
    EXPECT_FLOAT_EQ(group->GetPosition().m_Y, 80);
    ASSERT_EQ(group->m_Children.size(), 2u);
    auto* face = dynamic_cast<ImageDrawObject*>(group->m_Children[1].get());
    ASSERT_NE(face, nullptr);
    // Children sit relative to the group; mirrored, the face is measured from the right edge.
    EXPECT_FLOAT_EQ(face->GetPosition().m_X, 440 + (400 - 100 - 150));
    EXPECT_FLOAT_EQ(face->m_Src.m_P.m_X, 102);
    EXPECT_FLOAT_EQ(face->m_Src.m_P.m_Y, 122);

    // Old, face 4 of a 3-wide sheet at a right-side position: anchored at width - centre.
    auto whole = host.GetCharaDrawObject(3, CADVPoint(640, 700), false);
    auto* image = dynamic_cast<ImageDrawObject*>(whole.get());
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->GetPosition().m_X, 640 - 200);
    EXPECT_FLOAT_EQ(image->GetPosition().m_Y, 200);
    EXPECT_FLOAT_EQ(image->m_Src.m_P.m_X, 300);
    EXPECT_FLOAT_EQ(image->m_Src.m_P.m_Y, 500);

    // An empty position has no picture; a face no picture covers shows an empty one.
    EXPECT_EQ(host.GetCharaDrawObject(0, CADVPoint(0, 0), false), nullptr);
    host.m_Slots[1].m_Face = 9;
    EXPECT_NE(dynamic_cast<NullDrawObject*>(host.GetCharaDrawObject(1, CADVPoint(0, 0), false).get()), nullptr);
}

// The registry holds no picture: a character's pictures that were freed to make room are taken
// from the cache again when it is shown.
TEST_F(CharaScriptTest, ACharactersPicturesFreedToMakeRoomComeBackWhenShown) {
    Start("g_ADVObject:regChara('Foo', 'chara/foo', 'Foo')\n",
          "for i = 1, 8 do g_ADVObject:createCache('talk/pic/' .. i .. '.png') end\n"
          "g_ADVObject:active(Foo, 1, 3)\ng_ADVObject:message(Foo, 'x')\n");
    CountingPictures& loader = *m_Layer->m_Loader;
    for (int i = 1; i <= 8; ++i) loader.m_Bytes["talk/pic/" + std::to_string(i) + ".png"] = kTalkPictureBytes / 8;
    m_Layer->RequestScript(kCharaScene);
    m_Layer->Update();
    ASSERT_FALSE(m_Layer->IsFinished());
    const std::vector<std::string> freed = loader.m_Freed;
    EXPECT_NE(std::find(freed.begin(), freed.end(), "chara/foo/body_template.png"), freed.end());
    EXPECT_NE(std::find(freed.begin(), freed.end(), "chara/foo/body_face.png"), freed.end());

    auto body = m_Layer->GetCharaDrawObject(1, CADVPoint(640, 700), false);
    auto* group = dynamic_cast<MultiDrawObject*>(body.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_Children.size(), 2u);
    for (const auto& child : group->m_Children) {
        auto* image = dynamic_cast<ImageDrawObject*>(child.get());
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->Image(), nullptr);
    }
    EXPECT_EQ(std::count(loader.m_Loads.begin(), loader.m_Loads.end(), "chara/foo/body_template.png"), 2);
    EXPECT_EQ(std::count(loader.m_Loads.begin(), loader.m_Loads.end(), "chara/foo/body_face.png"), 2);
}

}  // namespace chara_script_test
