// The options screen: rows, volumes and their samples, the toggles, the screen mode, closing
// to each host, and its drawing.
#include "ConfigFixture.h"
#include "player/Player.h"

namespace options_test {

using namespace configtest;

// Each test starts on the title's options screen with every volume at 50 and every toggle at 0.
// Sounds() is called once to drop earlier counts, since each later call is compared against what
// played since the previous one.
class Options : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        g_GameMode = GAME_MODE_TITLE;
        g_TitleScreen.m_State = TITLE_OPTIONS;
        g_BgmVolume = g_SeVolume = g_VoiceVolume = 50;
        g_ScreenMode = 0;
        g_WalkButtonMode = 0;
        g_EnjoyMode = 0;
        ResetConfigScreen();
        Sounds();
    }
    // Marks the given buttons as hit, then runs one options update.
    void Frame(std::initializer_list<int> hit) {
        Input(hit);
        UpdateConfigScreen();
    }
    void OnRow(int row) { g_OptionsScreen.m_Row = row; }
};

TEST_F(Options, RowsWrapAroundAndEachMovePlaysTheFocusSound) {
    // Up from row 0 wraps to Back, and Down from Back wraps to row 0.
    Frame({BTN_UP});
    EXPECT_EQ(g_OptionsScreen.m_Row, OPTIONS_BACK);
    Frame({BTN_DOWN});
    EXPECT_EQ(g_OptionsScreen.m_Row, 0);
    Frame({BTN_DOWN, BTN_UP});  // Down wins
    EXPECT_EQ(g_OptionsScreen.m_Row, 1);
    // Three moves, three focus sounds.
    EXPECT_EQ(Sounds(), (stSounds{.focus = 3}));
}

// Volumes move in steps of 5 and stay within 0 to 100. A step that would leave the range changes
// nothing, so 3 cannot go left and 96 cannot go right. The sound-effect row plays its sample even
// when the step is refused.
TEST_F(Options, VolumesStepByFiveWithinTheirRangeAndAreAppliedEvenWhenRefused) {
    struct Case {
        int row, start, button, after;
        stSounds sounds;
    } cases[] = {
        {OPTIONS_BGM_VOLUME, 50, BTN_RIGHT, 55, {}},  // music: no sample
        {OPTIONS_BGM_VOLUME, 0, BTN_LEFT, 0, {}},
        {OPTIONS_BGM_VOLUME, 100, BTN_RIGHT, 100, {}},
        {OPTIONS_BGM_VOLUME, 3, BTN_LEFT, 3, {}},  // below one step: left alone
        {OPTIONS_SE_VOLUME, 50, BTN_LEFT, 45, {.open = 1}},
        {OPTIONS_SE_VOLUME, 0, BTN_LEFT, 0, {.open = 1}},
        {OPTIONS_SE_VOLUME, 96, BTN_RIGHT, 96, {.open = 1}},
        {OPTIONS_VOICE_VOLUME, 95, BTN_RIGHT, 100, {}},
        {OPTIONS_VOICE_VOLUME, 0, BTN_LEFT, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " from " << c.start);
        // Indexing by c.row relies on the music, sound-effect and voice rows being rows 0, 1 and
        // 2.
        int* volume[] = {&g_BgmVolume, &g_SeVolume, &g_VoiceVolume};
        *volume[c.row] = c.start;
        // -1 cannot be a valid volume, so the check below proves the frame applied the value,
        // c.after / 100.
        m_Music.volume = m_SeGroupe.volume = m_VoiceGroupe.volume = -1;
        g_Player.m_MouthFrames = 0;
        OnRow(c.row);
        Frame({c.button});
        EXPECT_EQ(*volume[c.row], c.after);
        EXPECT_EQ(Sounds(), c.sounds);
        const float applied[] = {m_Music.volume, m_SeGroupe.volume, m_VoiceGroupe.volume};
        EXPECT_FLOAT_EQ(applied[c.row], c.after / 100.0f);
        // The voice sample: one of the heroine's lines, her mouth moving for 5 frames.
        EXPECT_EQ(g_Player.m_MouthFrames, c.row == OPTIONS_VOICE_VOLUME ? 5 : 0);
    }
}

// Left and Right both flip a toggle: the walk setting goes 0 to 1 on Left and back to 0 on Right.
TEST_F(Options, TogglesFlipTheirSettingWithoutASound) {
    OnRow(OPTIONS_WALK_BUTTON);
    Frame({BTN_LEFT});
    EXPECT_EQ(g_WalkButtonMode, 1);
    Frame({BTN_RIGHT});
    EXPECT_EQ(g_WalkButtonMode, 0);
    OnRow(OPTIONS_ENJOY_MODE);
    Frame({BTN_RIGHT});
    EXPECT_EQ(g_EnjoyMode, 1);
    OnRow(OPTIONS_SCREEN_MODE);
    Frame({BTN_RIGHT});
    EXPECT_EQ(g_ScreenMode, 1);
    EXPECT_EQ(Sounds(), stSounds{});
    // Left and Right elsewhere change nothing.
    OnRow(OPTIONS_KEY_CONFIG);
    Frame({BTN_RIGHT});
    OnRow(OPTIONS_BACK);
    Frame({BTN_LEFT});
    EXPECT_EQ(g_WalkButtonMode, 0);
    EXPECT_EQ(g_EnjoyMode, 1);
    EXPECT_EQ(g_ScreenMode, 1);
}

// Every stored mode but 1 starts as a window, so every one of them toggles to full screen.
TEST_F(Options, ScreenModeTogglesBetweenWindowAndFullScreen) {
    struct Case {
        int stored, after;
        uint8_t windowed;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {3, 1, 0}, {4, 1, 0}, {2, 1, 0}, {-7, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        g_ScreenMode = c.stored;
        g_ScreenSettings.m_WindowWidth = 960;
        g_ScreenSettings.m_WindowHeight = 540;
        ResetConfigScreen();
        // ResetConfigScreen copies g_ScreenMode into the pending mode unchanged, even -7.
        EXPECT_EQ(g_OptionsScreen.m_PendingScreenMode, c.stored);
        OnRow(OPTIONS_SCREEN_MODE);
        Frame({BTN_LEFT});
        EXPECT_EQ(g_OptionsScreen.m_PendingScreenMode, c.after);
        EXPECT_EQ(g_ScreenMode, c.after);
        EXPECT_EQ(g_ScreenSettings.m_Windowed, c.windowed);
        EXPECT_EQ(g_ScreenSettings.m_WindowWidth, 1280);
        EXPECT_EQ(g_ScreenSettings.m_WindowHeight, 720);
    }
}

// Rows 0 to 7. Cancel and Menu close the screen from any row, but Decide closes it only on Back.
// Each close plays one cancel sound and returns the title to TITLE_MENU.
TEST_F(Options, CancelOrMenuCloseFromAnyRowDecideOnlyOnBack) {
    for (int row = 0; row < 8; ++row) {
        for (int button : {BTN_CANCEL, BTN_MENU, BTN_DECIDE}) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " button " << button);
            g_TitleScreen.m_State = TITLE_OPTIONS;
            ResetConfigScreen();
            OnRow(row);
            Frame({button});
            const bool closes = button != BTN_DECIDE || row == OPTIONS_BACK;
            EXPECT_EQ(g_TitleScreen.m_State, closes ? TITLE_MENU : TITLE_OPTIONS);
            EXPECT_EQ(Sounds().cancel, closes ? 1 : 0);
        }
    }
}

TEST_F(Options, ClosingReturnsToTheHostChosenByTheGameMode) {
    g_SeVolume = 35;
    g_VoiceVolume = 70;
    // Mode 0 returns to the title, 3 to the stage select and 5 to the stage's pause. Mode 2
    // matches none of these hosts, so every state stays as set.
    for (int mode : {0, 3, 5, 2}) {
        SCOPED_TRACE(mode);
        g_GameMode = mode;
        g_TitleScreen.m_State = TITLE_OPTIONS;
        // Counters of 40 show that only the host that takes control again is reset to 0.
        g_TitleScreen.m_FrameCounter = 40;
        g_StageSelect.m_State = 2;
        g_StageSelect.m_FrameCounter = 40;
        g_StageScene.m_State = STAGE_OPTIONS;
        g_StageScene.m_PauseCursor = 3;
        m_SeGroupe.volume = m_VoiceGroupe.volume = -1;
        ResetConfigScreen();
        Frame({BTN_CANCEL});
        EXPECT_EQ(g_TitleScreen.m_State, mode == 0 ? TITLE_MENU : TITLE_OPTIONS);
        EXPECT_EQ(g_TitleScreen.m_FrameCounter, mode == 0 ? 0 : 40);
        EXPECT_EQ(g_StageSelect.m_State, mode == 3 ? 1 : 2);
        EXPECT_EQ(g_StageSelect.m_FrameCounter, mode == 3 ? 0 : 40);
        EXPECT_EQ(g_StageScene.m_State, mode == 5 ? STAGE_PAUSE : STAGE_OPTIONS);
        EXPECT_EQ(g_StageScene.m_PauseCursor, mode == 5 ? 0 : 3);
        // The groups get their volumes again on the way out, whatever the host.
        EXPECT_FLOAT_EQ(m_SeGroupe.volume, 0.35f);
        EXPECT_FLOAT_EQ(m_VoiceGroupe.volume, 0.70f);
        EXPECT_EQ(Sounds().cancel, 1);
    }
}

// Opening the key configuration puts its cursor on Capture and stops any capture, whatever state
// it was left in.
TEST_F(Options, KeyConfigurationOpensOnItsRowAndThenOwnsTheInput) {
    g_KeyConfigScreen.m_Row = KEY_CONFIG_BACK;
    g_KeyConfigScreen.m_Capturing = 1;
    OnRow(OPTIONS_KEY_CONFIG);
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_OptionsScreen.m_KeyConfigOpen, 1);
    EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_CAPTURE);
    EXPECT_EQ(g_KeyConfigScreen.m_Capturing, 0);
    EXPECT_EQ(Sounds(), (stSounds{.decide = 1}));
    // Right moves the key configuration's cursor, not a volume or the options' row.
    Frame({BTN_RIGHT});
    EXPECT_EQ(g_KeyConfigScreen.m_Row, KEY_CONFIG_RESET);
    EXPECT_EQ(g_OptionsScreen.m_Row, OPTIONS_KEY_CONFIG);
    // Its Back hands the input back to the options, still on the title.
    Frame({BTN_RIGHT});
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_OptionsScreen.m_KeyConfigOpen, 0);
    EXPECT_EQ(g_TitleScreen.m_State, TITLE_OPTIONS);
}

// Draw clears the queue first, so each check sees the requests of one frame only.
class OptionsDrawing : public Options {
protected:
    void SetUp() override {
        Options::SetUp();
        EnableConfigSheet();
    }
    void Draw() {
        g_DrawQueue.clear();
        DrawConfigScreen();
    }
};

TEST_F(OptionsDrawing, KnobsDigitsAndCursorFollowTheSettings) {
    g_BgmVolume = 100;
    g_SeVolume = 5;
    g_VoiceVolume = 0;
    OnRow(2);
    Draw();
    const stDrawRequest* cursor = From(0, 720);
    ASSERT_NE(cursor, nullptr);
    // The cursor's y is 132 plus 65 per row: row 2 gives 262.
    EXPECT_EQ(cursor->m_Destination.y, 132 + 65 * 2);
    std::vector<std::pair<float, float>> knobs, digits;
    for (const auto& r : g_DrawQueue) {
        if (r.m_Source.x == 967 && r.m_Source.y == 650) knobs.push_back({r.m_Destination.x, r.m_Destination.y});
        if (r.m_Source.y == 607 && r.m_Source.w == 12) digits.push_back({r.m_Source.x, r.m_Destination.x});
    }
    // Knobs sit 65 apart in y. x is 669 plus twice the volume: 100 gives 869, 5 gives 679 and 0
    // gives 669.
    EXPECT_EQ(knobs, (std::vector<std::pair<float, float>>{{869, 160}, {679, 225}, {669, 290}}));
    // "100" above the music's knob, "5" and "0" above the others: digit d from 1006 + 12 d.
    EXPECT_EQ(digits, (std::vector<std::pair<float, float>>{
                          {1018, 869}, {1006, 881}, {1006, 893}, {1066, 679}, {1006, 669}}));
    OnRow(OPTIONS_BACK);
    Draw();
    // On Back, the row cursor at source (0, 720) is not drawn, and the request from source (756,
    // 650) is drawn at x 535.
    EXPECT_EQ(CountFrom(0, 720), 0);
    ASSERT_NE(From(756, 650), nullptr);
    EXPECT_EQ(From(756, 650)->m_Destination.x, 535);
}

TEST_F(OptionsDrawing, FadesInAndDimsThePlayOnlyInTheStageAndOnTheMap) {
    for (int mode : {0, 3, 5}) {
        SCOPED_TRACE(mode);
        g_GameMode = mode;
        ResetConfigScreen();
        Draw();
        Draw();
        const stDrawRequest* panel = From(0, 0);
        ASSERT_NE(panel, nullptr);
        // After two frames the panel's alpha is 10. Sixty frames later it is held at 255.
        EXPECT_EQ(panel->m_Color >> 24, 10u);
        EXPECT_EQ(panel->m_Priority, 33257);
        // The dimming layer from source (1008, 628) is drawn only in modes 3 and 5.
        EXPECT_EQ(CountFrom(1008, 628), mode == 0 ? 0 : 1);
    }
    for (int i = 0; i < 60; ++i) Draw();
    EXPECT_EQ(From(0, 0)->m_Color >> 24, 255u);
}

// Which of a row's two indicators is lit: the left one at x 652 or the right one at 783.
TEST_F(OptionsDrawing, IndicatorsShowTheSettings) {
    struct Case {
        int screenMode, walk, enjoy;
        float screenX, walkX, enjoyX;
    } cases[] = {
        {1, 0, 1, 652, 652, 652},
        {0, 1, 0, 783, 783, 783},
        {3, 2, 2, 783, 783, 783},  // a stored window size shows as a window
    };
    // Only the 125-wide sprites are counted, and their y tells the row: 410 is the screen mode,
    // 475 the walk button, anything else the enjoy mode. The left indicator is lit for screen mode
    // 1, walk 0 and enjoy 1, and the right one for any other value. Each row lights exactly one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenMode);
        g_ScreenMode = c.screenMode;
        g_WalkButtonMode = c.walk;
        g_EnjoyMode = c.enjoy;
        ResetConfigScreen();
        Draw();
        std::vector<float> xs[3];
        for (const auto& r : g_DrawQueue) {
            if (r.m_Source.w != 125) continue;
            const int row = r.m_Destination.y == 410 ? 0 : r.m_Destination.y == 475 ? 1 : 2;
            xs[row].push_back(r.m_Destination.x);
        }
        EXPECT_EQ(xs[0], std::vector<float>{c.screenX});
        EXPECT_EQ(xs[1], std::vector<float>{c.walkX});
        EXPECT_EQ(xs[2], std::vector<float>{c.enjoyX});
    }
}

}  // namespace options_test
