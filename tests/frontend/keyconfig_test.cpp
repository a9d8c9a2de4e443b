// The key configuration screen: keyboard and pad capture, refusals, Escape, the reset
// question, leaving to each host, the talk keys and the key names.
#include <set>

#include "ConfigFixture.h"
#include "adv/ADVManager.h"
#include "adv/InputFunctionLayer.h"
#include "framework/font/FontTable.h"
#include "platform/os/Profile.h"

namespace keyconfig_test {

using namespace configtest;

constexpr int KEY_Q = 16, KEY_W = 17, KEY_E = 18, KEY_A = 30, KEY_Z = 44, KEY_RETURN = 28, KEY_SPACE = 57;

class KeyConfig : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        g_GameMode = GAME_MODE_TITLE;
        g_TitleScreen.m_State = TITLE_KEY_CONFIG;
        Sounds();
    }
    void Frame(std::initializer_list<int> hit = {}, int newKey = -1) {
        Input(hit, newKey);
        UpdateKeyConfigScreen();
    }
    // A key pressed, then a frame without one (a key right after a taken one is dropped).
    void Key(int code) {
        Frame({}, code);
        Frame();
    }
    void StartCapture() {
        Frame({BTN_DECIDE});
        ASSERT_EQ(g_KeyConfigScreen.m_Capturing, 1);
        Frame();  // the frame after the press that opened the capture
    }
    std::string File() const { return m_Dir.Exists("KeyMap.ini") ? m_Dir.ReadFile("KeyMap.ini") : ""; }
    int FileValue(const char* key) const { return os::Profile(File()).GetInt("PLAYER1", key, -999); }
    // A pad press: the buttons down for one frame, then every button up for one.
    void PadPress(int pad, std::initializer_list<int> buttons) {
        PadButtons(pad, buttons);
        Frame();
        PadButtons(pad, {});
        Frame();
    }
};

TEST_F(KeyConfig, TwelveKeysAreCapturedWrittenAndTheCursorGoesToBack) {
    // Escape as the first key is taken for Up; Z twice (Decide, then Magic) is allowed.
    const int keys[12] = {KEY_ESCAPE, 2, 3, 4, KEY_Z, KEY_RETURN, KEY_Z, KEY_SPACE, KEY_Q, KEY_W, KEY_E, KEY_A};
    StartCapture();
    EXPECT_EQ(Sounds(), (stSounds{.decide = 1}));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(g_KeyConfigScreen.m_Step, i);
        Key(keys[i]);
    }
    EXPECT_EQ(g_KeyConfigScreen.m_Capturing, 0);
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 0);
    EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_BACK);
    EXPECT_EQ(Sounds(), (stSounds{.open = 12}));
    const auto& map = g_KeyMap[0];
    for (int i = 0; i < 12; ++i) EXPECT_EQ(map.m_KeyCodes[i], keys[i]) << i;
    for (int i = 12; i < 20; ++i) EXPECT_EQ(map.m_KeyCodes[i], 0) << i;
    EXPECT_EQ(map.m_Keyboard, 1);
    EXPECT_EQ(FileValue("KEY_UP"), KEY_ESCAPE);
    EXPECT_EQ(FileValue("KEY_RIGHT"), 4);
    EXPECT_EQ(FileValue("KEY_LEFT"), 3);
    EXPECT_EQ(FileValue("KEY_MENU"), KEY_A);
}

TEST_F(KeyConfig, DownOnTheFirstRowStartsACaptureLikeDecide) {
    Frame({BTN_DOWN});
    EXPECT_EQ(g_KeyConfigScreen.m_Capturing, 1);
    EXPECT_EQ(Sounds(), (stSounds{.decide = 1}));
    g_KeyConfigScreen = {};
    ResetKeyConfigScreen();
    g_KeyConfigScreen.m_Row = KEY_CONFIG_RESET;
    Frame({BTN_DOWN});
    EXPECT_EQ(g_KeyConfigScreen.m_Capturing, 0);
}

TEST_F(KeyConfig, AKeyRightAfterATakenOneIsDropped) {
    StartCapture();
    Frame({}, KEY_Q);  // Up
    Frame({}, KEY_W);  // dropped
    Frame({}, KEY_E);  // Down
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 2);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[0], KEY_Q);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[1], KEY_E);
    // A key waiting on the capture's first frame is dropped too: the press that started it
    // counts as taken.
    ResetKeyConfigScreen();
    Frame({BTN_DECIDE});
    Frame({}, KEY_W);
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 0);
    Frame({}, KEY_W);
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 1);
}

TEST_F(KeyConfig, KeysBoundToDirectionsOrActionsAreRefusedSilently) {
    StartCapture();
    for (int code : {KEY_Q, KEY_W, KEY_E, KEY_A}) Key(code);  // directions
    Key(KEY_Z);  // Decide
    Key(KEY_Q);  // Cancel: Up's key, refused
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 5);
    Sounds();
    Key(KEY_Z);  // Cancel may share Decide's key
    Key(KEY_Z);  // so may Magic
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 7);
    Key(KEY_Z);  // Jump may not share Magic's
    Key(KEY_SPACE);
    Key(KEY_RETURN);  // Walk
    Key(KEY_SPACE);   // Change may not share Jump's
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 9);
    EXPECT_EQ(Sounds(), (stSounds{.open = 4}));
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[4], KEY_Z);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[5], KEY_Z);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[6], KEY_Z);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[7], KEY_SPACE);
}

TEST_F(KeyConfig, EscapeAfterTheFirstKeyAbandonsAndReadsTheFileAgain) {
    m_Dir.WriteFile("KeyMap.ini", "[PLAYER1]\r\nKEY_JUMP=57\r\n");
    StartCapture();
    Key(KEY_Q);
    Key(KEY_W);
    Key(KEY_ESCAPE);
    EXPECT_EQ(g_KeyConfigScreen.m_Capturing, 0);
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 0);
    EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_CAPTURE);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[0], 200);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[1], 208);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[7], KEY_SPACE);
    EXPECT_EQ(Sounds(), (stSounds{.decide = 1, .open = 2}));
    EXPECT_EQ(File(), "[PLAYER1]\r\nKEY_JUMP=57\r\n");  // nothing written
}

TEST_F(KeyConfig, APadCaptureTakesTheFirstFreshPadAndTheLowestFreeButton) {
    g_PadCount = 3;
    PadButtons(0, {1});  // held since before: no fresh press
    Frame();
    StartCapture();
    Sounds();
    PadButtons(2, {6});  // pad 1 is found first
    PadButtons(1, {3, 5});
    Frame();
    EXPECT_EQ(g_KeyMap[0].m_PadNo, 1);
    EXPECT_EQ(g_KeyMap[0].m_Keyboard, 0);
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 4);
    for (int j = 0; j < 20; ++j) EXPECT_EQ(g_KeyMap[0].m_PadMap[j], 255) << j;
    EXPECT_EQ(Sounds(), (stSounds{.open = 1}));
    // Still held: no new press, until every button was released.
    Frame();
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 4);
    PadButtons(1, {});
    Frame();

    PadPress(1, {7, 2});  // Decide: the lowest, 2
    PadPress(1, {2});     // Cancel may share it
    PadPress(1, {2});     // so may Magic
    PadPress(1, {2});     // Jump may not share Magic's: nothing happens
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 7);
    PadPress(1, {2, 9});  // Jump: 2 refused, 9 taken
    for (int b : {10, 11, 12, 13}) PadPress(1, {b});
    EXPECT_EQ(g_KeyConfigScreen.m_Capturing, 0);
    const int expected[12] = {255, 255, 255, 255, 2, 2, 2, 9, 10, 11, 12, 13};
    for (int j = 0; j < 12; ++j) EXPECT_EQ(g_KeyMap[0].m_PadMap[j], expected[j]) << j;
    EXPECT_EQ(Sounds(), (stSounds{.open = 8}));
    EXPECT_EQ(FileValue("PADNO"), 1);
    EXPECT_EQ(FileValue("KEYBOARD"), 0);
    EXPECT_EQ(FileValue("JUMP"), 9);
    // Keys go on working as they were.
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[0], 200);
}

TEST_F(KeyConfig, EscapeHeldDuringAPadCaptureAbandonsIt) {
    g_PadCount = 1;
    StartCapture();
    PadPress(0, {0});
    ASSERT_EQ(g_KeyConfigScreen.m_Step, 4);
    g_KeyStates[KEY_ESCAPE] = 1;
    Frame();
    g_KeyStates[KEY_ESCAPE] = 0;
    EXPECT_EQ(g_KeyConfigScreen.m_Capturing, 0);
    EXPECT_EQ(g_KeyMap[0].m_Keyboard, 1);
    EXPECT_EQ(g_KeyMap[0].m_PadMap[4], 0);  // the defaults: no file
    EXPECT_EQ(g_KeyMap[0].m_PadMap[5], 1);
}

TEST_F(KeyConfig, ResetQuestionOpensOnYesAndTheNoticeClosesOnTheSecondHoldFrame) {
    g_KeyMap[0].m_KeyCodes[7] = KEY_SPACE;
    g_KeyConfigScreen.m_Row = KEY_CONFIG_RESET;
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_KeyConfigScreen.m_ResetState, KEY_RESET_QUESTION);
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 0);
    Frame({BTN_RIGHT});  // No
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_KeyConfigScreen.m_ResetState, KEY_RESET_NONE);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[7], KEY_SPACE);
    EXPECT_EQ(File(), "");
    EXPECT_EQ(Sounds(), (stSounds{.focus = 1, .cancel = 1}));

    Frame({BTN_DECIDE});  // the question again, still on No: only its first opening is on Yes
    EXPECT_EQ(g_KeyConfigScreen.m_Step, 1);
    Frame({BTN_CANCEL});
    EXPECT_EQ(g_KeyConfigScreen.m_ResetState, KEY_RESET_NONE);
    Frame({BTN_DECIDE});
    Frame({BTN_LEFT});  // Yes
    Sounds();
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_KeyConfigScreen.m_ResetState, KEY_RESET_DONE);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[7], 45);
    EXPECT_EQ(FileValue("KEY_JUMP"), 45);
    EXPECT_EQ(Sounds(), (stSounds{.decide = 1}));
    Frame({BTN_DECIDE});  // hold counter 1: the notice stays
    EXPECT_EQ(g_KeyConfigScreen.m_ResetState, KEY_RESET_DONE);
    g_ButtonHold[BTN_DECIDE] = 2;
    UpdateKeyConfigScreen();
    EXPECT_EQ(g_KeyConfigScreen.m_ResetState, KEY_RESET_NONE);
    EXPECT_EQ(Sounds(), (stSounds{.decide = 1}));
}

TEST_F(KeyConfig, RowCursorWrapsBothWays) {
    Frame({BTN_LEFT});
    EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_BACK);
    Frame({BTN_RIGHT});
    EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_CAPTURE);
    Frame({BTN_RIGHT, BTN_LEFT});  // both in one frame: there and back
    EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_CAPTURE);
    EXPECT_EQ(Sounds(), (stSounds{.focus = 4}));
}

// Where Back and Cancel lead, by host. On the title Cancel always goes to the main menu; Back
// returns to the options when they opened the screen.
TEST_F(KeyConfig, LeavingReturnsToTheHost) {
    struct Case {
        int mode, titleState, button;
        int titleAfter, keyConfigOpenAfter, mapAfter, stageAfter;
    } cases[] = {
        {0, TITLE_KEY_CONFIG, BTN_DECIDE, TITLE_MENU, 1, 3, STAGE_OPTIONS},
        {0, TITLE_KEY_CONFIG, BTN_CANCEL, TITLE_MENU, 1, 3, STAGE_OPTIONS},
        {0, TITLE_OPTIONS, BTN_DECIDE, TITLE_OPTIONS, 0, 3, STAGE_OPTIONS},
        {0, TITLE_OPTIONS, BTN_CANCEL, TITLE_MENU, 1, 3, STAGE_OPTIONS},
        {5, TITLE_OPTIONS, BTN_DECIDE, TITLE_OPTIONS, 1, 3, STAGE_PAUSE},
        {5, TITLE_OPTIONS, BTN_CANCEL, TITLE_OPTIONS, 1, 3, STAGE_PAUSE},
        {3, TITLE_OPTIONS, BTN_DECIDE, TITLE_OPTIONS, 1, 1, STAGE_OPTIONS},
        {3, TITLE_OPTIONS, BTN_CANCEL, TITLE_OPTIONS, 1, 1, STAGE_OPTIONS},
    };
    g_BgmPlayer = nullptr;  // the title's reset starts its music in place of the current one
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " title " << c.titleState << " button " << c.button);
        g_GameMode = c.mode;
        g_TitleScreen.m_State = c.titleState;
        g_TitleScreen.m_FirstRun = 0;
        g_StageSelect.m_State = 3;
        g_StageScene.m_State = STAGE_OPTIONS;
        g_OptionsScreen.m_KeyConfigOpen = 1;
        ResetKeyConfigScreen();
        g_KeyConfigScreen.m_Row = c.button == BTN_DECIDE ? KEY_CONFIG_BACK : KEY_CONFIG_RESET;
        Frame({c.button});
        EXPECT_EQ(g_TitleScreen.m_State, c.titleAfter);
        EXPECT_EQ(g_OptionsScreen.m_KeyConfigOpen, c.keyConfigOpenAfter);
        EXPECT_EQ(g_StageSelect.m_State, c.mapAfter);
        EXPECT_EQ(g_StageScene.m_State, c.stageAfter);
        EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_CAPTURE);  // reset on the way out
    }
}

TEST_F(KeyConfig, TheTalkKeysFollowACapture) {
    ADVManager* talk = GetADVManager();
    ASSERT_TRUE(talk->m_Input);
    auto talkPressed = [&](int key, int action) {
        std::memset(g_KeyStates, 0, sizeof g_KeyStates);
        talk->m_Input->Update();
        g_KeyStates[key] = 0x80;
        talk->m_Input->Update();
        const bool on = talk->m_Input->Check(action, TALK_BIT_PRESSED);
        g_KeyStates[key] = 0;
        return on;
    };
    ASSERT_TRUE(talkPressed(KEY_Z, TALK_DECIDE));
    StartCapture();
    for (int code : {2, 3, 4, 5, KEY_RETURN, 6, 7, 8, 9, 10, 11, 12}) Key(code);
    ASSERT_EQ(g_KeyConfigScreen.m_Capturing, 0);
    EXPECT_TRUE(talkPressed(KEY_RETURN, TALK_DECIDE));
    EXPECT_FALSE(talkPressed(KEY_Z, TALK_DECIDE));
}

TEST(KeyNames, NamedCodesAndUnknown) {
    std::set<std::u16string> names;
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const std::u16string name = GetKeyName(code);
        if (name != u"unknown") ++named;
        names.insert(name);
    }
    EXPECT_EQ(named, 105);
    EXPECT_EQ(names.size(), 106u);  // every name once, and "unknown"
    const std::pair<int, const char16_t*> samples[] = {
        {1, u"ESCAPE"}, {2, u"1"},       {11, u"0"},          {13, u"unknown"}, {39, u";"},   {43, u"unknown"},
        {125, u"\\"},   {144, u"^"},     {201, u"PageUp"},    {209, u"PageDown"}, {221, u"APPS"}, {222, u"unknown"},
        {0, u"unknown"}, {-1, u"unknown"}, {256, u"unknown"}, {84, u"unknown"},  {88, u"F12"}};
    for (const auto& [code, name] : samples) EXPECT_EQ(std::u16string(GetKeyName(code)), name) << code;
}

TEST(KeyPrompts, TwelveTextsOneForEachStep) {
    for (int step = 0; step < 12; ++step) EXPECT_NE(KeyConfigPrompt(step), nullptr);
    EXPECT_EQ(KeyConfigPrompt(12), nullptr);
    EXPECT_EQ(KeyConfigPrompt(-1), nullptr);
    EXPECT_STREQ(KeyConfigPrompt(0), "上方向に設定するパッドかキーボードを押してください");
    EXPECT_STREQ(KeyConfigPrompt(5),
                 "メニューのキャンセルに設定するキーを押してください\n\n       アクションに使うキーと重複してOK！");
    EXPECT_STREQ(KeyConfigPrompt(4), "メニューの決定等に設定するキーを押してください\n\n　　　       "
                                     "アクションに使うキーと重複してOK！");
    EXPECT_STREQ(KeyConfigPrompt(11), "メニューを開くのに設定するキーを押してください");
}

TEST(KeyBindingSlots, IdentityForTheControlsElseNoSlot) {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(KeyBindingSlot(i), i);
    for (int i : {-1, 12, 20, 1000}) EXPECT_EQ(KeyBindingSlot(i), 20);
}

class KeyConfigDrawing : public KeyConfig {
protected:
    void SetUp() override {
        KeyConfig::SetUp();
        EnableConfigSheet();
    }
    void Draw() {
        g_DrawQueue.clear();
        DrawKeyConfigScreen();
    }
};

TEST_F(KeyConfigDrawing, PromptBarAndPointerFollowTheStep) {
    StartCapture();
    for (int code : {2, 3, 4, 5, 6}) Key(code);
    ASSERT_EQ(g_KeyConfigScreen.m_Step, 5);
    Draw();
    const stDrawRequest* bar = From(0, 787);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_Destination.y, 174 + 35 * 5);
    EXPECT_EQ(bar->m_Color >> 24, 160u);  // the pulse starts at 100, and 160 is its floor
    const stDrawRequest* pointer = From(986, 650);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->m_Destination.x, 872);
    EXPECT_EQ(pointer->m_Destination.y, 370);
    EXPECT_EQ(From(756, 650), nullptr);  // no row cursor while capturing
    EXPECT_EQ(From(0, 0)->m_Priority, 33249);
    EXPECT_EQ(bar->m_Priority, 33247);
    // The pulse turns down at 253 and is held at 160 on the way up again.
    int low = 255, high = 0;
    for (int i = 0; i < 200; ++i) {
        Draw();
        const int a = static_cast<int>(From(0, 787)->m_Color >> 24);
        low = std::min(low, a);
        high = std::max(high, a);
    }
    EXPECT_EQ(high, 254);
    EXPECT_EQ(low, 160);
}

TEST_F(KeyConfigDrawing, ResetQuestionDimsTheListAndHighlightsTheChoice) {
    g_KeyConfigScreen.m_Row = KEY_CONFIG_RESET;
    Draw();
    ASSERT_NE(From(756, 650), nullptr);
    EXPECT_EQ(From(756, 650)->m_Destination.x, 336 + 198);
    Frame({BTN_DECIDE});
    Draw();
    EXPECT_EQ(g_KeyConfigScreen.m_TextAlpha, 20);
    EXPECT_EQ(From(756, 650), nullptr);
    EXPECT_NE(From(0, 829), nullptr);               // the question
    EXPECT_NE(From(332, 838), nullptr);             // Yes highlighted
    Frame({BTN_RIGHT});
    Draw();
    EXPECT_NE(From(460, 838), nullptr);             // No highlighted
    Frame({BTN_LEFT});
    Frame({BTN_DECIDE});
    Draw();
    EXPECT_EQ(g_KeyConfigScreen.m_TextAlpha, 255);
    EXPECT_NE(From(0, 893), nullptr);               // the notice
    EXPECT_EQ(From(0, 829), nullptr);
}

// A font in the configuration's slot that records its texts; its cell is 20 pixels.
class RecordingFont : public Dorvik::CFontSprite2D {
public:
    struct stText {
        std::u16string text;
        int x, y;
        uint32_t colour;
    };
    void DrawText(const char16_t* text, int x, int y, uint16_t, stColor colour) override {
        texts.push_back({text, x, y, colour.m_Argb});
    }
    int GetFontSize() const override { return 20; }
    std::vector<stText> texts;
};

class KeyConfigText : public KeyConfigDrawing {
protected:
    void SetUp() override {
        KeyConfigDrawing::SetUp();
        CreateFontTable();
        m_Font = new RecordingFont;
        *GetFontSlot(4) = m_Font;
    }
    void TearDown() override {
        DestroyFontTable();
        KeyConfigDrawing::TearDown();
    }
    std::vector<RecordingFont::stText> DrawnTexts() {
        m_Font->texts.clear();
        Draw();
        return m_Font->texts;
    }
    RecordingFont* m_Font = nullptr;
};

TEST_F(KeyConfigText, KeyNamesAreCentredInTheirRowsAndPadsShowNumbers) {
    auto texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 12u);
    // Half a 20-pixel cell a character, centred in 120 pixels from x 530, 10 below the row.
    EXPECT_EQ(texts[0].text, u"UP");
    EXPECT_EQ(texts[0].x, 530 + (120 - 2 * 10) / 2);
    EXPECT_EQ(texts[0].y, 174 + 10);
    EXPECT_EQ(texts[11].text, u"ESCAPE");
    EXPECT_EQ(texts[11].x, 530 + (120 - 6 * 10) / 2);
    EXPECT_EQ(texts[11].y, 174 + 35 * 11 + 10);
    EXPECT_EQ(texts[0].colour, 0xFFFFFFFFu);

    g_KeyMap[0].m_Keyboard = 0;
    g_KeyMap[0].m_PadNo = 2;
    texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[3].text, u"PAD 2");
    EXPECT_EQ(texts[3].x, 580);
    EXPECT_EQ(texts[9].text, u"8");  // Change: pad button 8
    EXPECT_EQ(texts[9].x, 590);
    EXPECT_EQ(texts[9].y, 174 + 35 * 9 + 10);

    // Dimmed under the reset question.
    g_KeyConfigScreen.m_ResetState = KEY_RESET_QUESTION;
    texts = DrawnTexts();
    EXPECT_EQ(texts[0].colour >> 24, 20u);
}

TEST_F(KeyConfigText, ACaptureListsTheKeysSoFarAndTheStepsPrompt) {
    StartCapture();
    auto texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, kit::FromUtf8(KeyConfigPrompt(0)));
    EXPECT_EQ(texts[0].x, 415);
    EXPECT_EQ(texts[0].y, 640);
    Key(KEY_Q);
    Key(KEY_W);
    texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"Q");
    EXPECT_EQ(texts[1].text, u"W");
    EXPECT_EQ(texts[2].text, kit::FromUtf8(KeyConfigPrompt(2)));
}

}  // namespace keyconfig_test
