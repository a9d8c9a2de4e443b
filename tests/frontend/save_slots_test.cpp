// The save-slot screen: its cursor, the delete and copy flows with their refusals, what a
// deleted slot keeps, a new game in an emptied slot and the play-time digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "core/FrameLoop.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "framework/input/Input.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/PlayerBase.h"
#include "support/ImageBuilder.h"
#include "support/SaveBuilder.h"
#include "TitleDriver.h"

namespace save_slots_test {

using namespace titletest;

constexpr int kFrames = 700;

// Slot 0 (the one last played) and slot 1 are in use, slot 2 is empty but holds what a
// deletion leaves behind.
std::unique_ptr<cSaveData> StoredSlots() {
    auto d = std::make_unique<cSaveData>();
    d->m_World[0] = 2;
    d->m_Money[0] = 300;
    d->m_Level[0] = 5;
    d->m_PlaySeconds[0] = 360123;  // 100:02:03
    d->m_Fragments[0][1][2][0] = 1;
    d->m_StageBest[0][1][2] = 1234;
    d->m_World[1] = 3;
    d->m_Money[1] = 700;
    d->m_Level[1] = 9;
    d->m_Lives[1] = 12;
    d->m_MaxHp[1] = 6;
    d->m_PlaySeconds[1] = 45296;  // 12:34:56
    d->m_ShopBought[1][4] = 2;
    d->m_StageClears[1][0][3] = 1;
    d->m_StageTries[1][0][3] = 7;
    d->m_RoadOpened[1][1][2][3] = 1;
    d->m_MagicRates[2][1] = 1.5f;
    d->m_Fragments[1][0][3][2] = 1;
    d->m_StageBest[1][0][3] = 4321;
    d->m_PlayerX[1] = 55.0f;
    d->m_MapPosX[1] = 7;
    d->m_MapPosY[1] = 8;
    d->m_MapCursor[1] = 2;
    d->m_World[2] = 0;
    d->m_Fragments[2][0][1][1] = 1;
    d->m_StageBest[2][0][1] = 999;
    return d;
}

std::unique_ptr<cSaveData> ReadSave(testsupport::GameHarness& h) {
    return testsupport::DecodedSaveData(h.Folder().ReadFile("save/save.dat"));
}

class SaveSlots : public ::testing::Test {
protected:
    void SetUp() override {
        SkipFirstRun(m_Harness);
        GiveHubStage(m_Harness);
        m_Harness.Folder().WriteFile("save/save.dat", EncodeSaveData(*StoredSlots()));
        // Into the slot screen first.
        m_Driver.Tap(KEY_DECIDE, MenuReady());
    }
    void Run(int frames = kFrames) {
        m_Driver.Install(m_Harness);
        m_Harness.Run(frames);
    }
    // Taps the key in the slot screen's given sub-state.
    void Tap(int key, int slotState) { m_Driver.Tap(key, InSlotState(slotState)); }
    // Records the sub-state, cursor and yes/no after the last step.
    void Mark() {
        m_Driver.Then([this] {
            const auto& t = g_TitleScreen;
            m_Marks.push_back({t.m_SlotState, t.m_SlotCursor, t.m_YesNo});
        });
    }
    void Then(std::function<void()> action) { m_Driver.Then(std::move(action)); }

public:
    struct stMark {
        int state, cursor, yesNo;
        bool operator==(const stMark& o) const { return state == o.state && cursor == o.cursor && yesNo == o.yesNo; }
    };

protected:
    testsupport::GameHarness m_Harness;
    TitleDriver m_Driver;
    std::vector<stMark> m_Marks;
};

std::ostream& operator<<(std::ostream& os, const SaveSlots::stMark& m) {
    return os << "{" << m.state << ", " << m.cursor << ", " << m.yesNo << "}";
}

TEST_F(SaveSlots, CursorReachesCopyAndDeleteAboveTheSlots) {
    const struct {
        int key;
        int cursor;
    } steps[] = {{KEY_UP, SLOT_CURSOR_COPY},     {KEY_UP, SLOT_CURSOR_COPY},    {KEY_RIGHT, SLOT_CURSOR_DELETE},
                 {KEY_LEFT, SLOT_CURSOR_COPY},   {KEY_RIGHT, SLOT_CURSOR_DELETE}, {KEY_DOWN, 0},
                 {KEY_DOWN, 1},                  {KEY_DOWN, 2},                  {KEY_DOWN, 0},
                 {KEY_RIGHT, 0}};
    std::vector<int> seen, expected;
    for (const auto& s : steps) {
        Tap(s.key, SLOT_PICK);
        Then([&] { seen.push_back(g_TitleScreen.m_SlotCursor); });
        expected.push_back(s.cursor);
    }
    Run();
    EXPECT_EQ(seen, expected);
}

TEST_F(SaveSlots, DeleteAsksOnlyForExistingSlotsAndWritesSaveDatAtOnce) {
    std::unique_ptr<cSaveData> written;
    int moneyInPlay = -1;
    Tap(KEY_UP, SLOT_PICK);
    Tap(KEY_RIGHT, SLOT_PICK);
    Tap(KEY_DECIDE, SLOT_PICK);
    Mark();                                  // picking the slot to delete, from slot 0
    Tap(KEY_UP, SLOT_DELETE_PICK);           // the empty slot 2
    Tap(KEY_DECIDE, SLOT_DELETE_PICK);
    Mark();                                  // refused
    Tap(KEY_UP, SLOT_DELETE_PICK);           // slot 1
    Tap(KEY_DECIDE, SLOT_DELETE_PICK);
    Mark();                                  // asks, on No
    Tap(KEY_DECIDE, SLOT_DELETE_CONFIRM);
    Mark();                                  // No: back to the pick
    Tap(KEY_DECIDE, SLOT_DELETE_PICK);
    Tap(KEY_LEFT, SLOT_DELETE_CONFIRM);
    Tap(KEY_DECIDE, SLOT_DELETE_CONFIRM);
    Mark();                                  // deleted
    Then([&] {
        written = ReadSave(m_Harness);
        moneyInPlay = g_SaveData.m_CurrentMoney;
    });
    Tap(KEY_CANCEL, SLOT_DELETED);
    Mark();
    Run();
    const std::vector<stMark> expected = {{SLOT_DELETE_PICK, 0, 0}, {SLOT_DELETE_PICK, 2, 0},
                                          {SLOT_DELETE_CONFIRM, 1, 1}, {SLOT_DELETE_PICK, 1, 1},
                                          {SLOT_DELETED, 1, 0}, {SLOT_PICK, 1, 0}};
    EXPECT_EQ(m_Marks, expected);
    ASSERT_TRUE(written);
    const cSaveData& d = *written;
    // Emptied and reset.
    EXPECT_EQ(d.m_World[1], 0);
    EXPECT_EQ(d.m_PlaySeconds[1], 0);
    EXPECT_EQ(d.m_Money[1], 0);
    EXPECT_EQ(d.m_Lives[1], 999);
    EXPECT_EQ(d.m_MaxHp[1], 3);
    EXPECT_EQ(d.m_Level[1], 1);
    EXPECT_FLOAT_EQ(d.m_Attack[1], 10.0f);
    EXPECT_EQ(d.m_NextExp[1], 10u);
    EXPECT_FLOAT_EQ(d.m_MagicRates[2][1], 1.0f);
    EXPECT_EQ(d.m_ShopBought[1][4], 0);
    EXPECT_EQ(d.m_StageClears[1][0][3], 0);
    EXPECT_EQ(d.m_StageTries[1][0][3], 0);
    EXPECT_EQ(d.m_RoadOpened[1][1][2][3], 0);
    // Kept until a new game starts in it.
    EXPECT_EQ(d.m_Fragments[1][0][3][2], 1);
    EXPECT_EQ(d.m_StageBest[1][0][3], 4321);
    EXPECT_FLOAT_EQ(d.m_PlayerX[1], 55.0f);
    // The other slots and the money in play (slot 0's) are untouched.
    EXPECT_EQ(d.m_World[0], 2);
    EXPECT_EQ(d.m_Money[0], 300);
    EXPECT_EQ(moneyInPlay, 300);
}

// Deleting the slot in play takes the play state from the emptied slot, so neither the write
// at once nor the one at exit puts the old slot's heroine back into it.
TEST_F(SaveSlots, DeletingTheCurrentSlotZeroesTheMoneyInPlayAndStaysDeleted) {
    int moneyInPlay = -1, levelInPlay = -1;
    std::unique_ptr<cSaveData> atOnce;
    Tap(KEY_UP, SLOT_PICK);
    Tap(KEY_RIGHT, SLOT_PICK);
    Tap(KEY_DECIDE, SLOT_PICK);
    Tap(KEY_DECIDE, SLOT_DELETE_PICK);
    Tap(KEY_RIGHT, SLOT_DELETE_CONFIRM);
    Tap(KEY_DECIDE, SLOT_DELETE_CONFIRM);
    Then([&] {
        moneyInPlay = g_SaveData.m_CurrentMoney;
        levelInPlay = PlayerBase().m_Level;
        atOnce = ReadSave(m_Harness);
    });
    Run();
    EXPECT_EQ(g_TitleScreen.m_SlotState, SLOT_DELETED);
    EXPECT_EQ(moneyInPlay, 0);
    EXPECT_EQ(levelInPlay, 1);
    ASSERT_TRUE(atOnce);
    const auto atExit = ReadSave(m_Harness);
    for (const cSaveData* written : {atOnce.get(), atExit.get()}) {
        SCOPED_TRACE(written == atOnce.get() ? "written at once" : "written at exit");
        EXPECT_EQ(written->m_World[0], 0);
        EXPECT_EQ(written->m_Money[0], 0);
        EXPECT_EQ(written->m_Level[0], 1);  // slot 0 was at level 5
        EXPECT_EQ(written->m_MaxHp[0], 3);
        EXPECT_EQ(written->m_Fragments[0][1][2][0], 1);
    }
}

// Copying onto the slot in play: the game plays on with the copy, so the save at exit keeps it
// (money, maximum HP and the map place and world map the copy brought).
TEST_F(SaveSlots, ACopyOntoTheCurrentSlotOutlivesTheSaveAtExit) {
    int moneyInPlay = -1, maxHpInPlay = -1;
    Tap(KEY_UP, SLOT_PICK);  // Copy
    Tap(KEY_DECIDE, SLOT_PICK);
    Tap(KEY_DOWN, SLOT_COPY_SOURCE);  // slot 1
    Tap(KEY_DECIDE, SLOT_COPY_SOURCE);
    Tap(KEY_UP, SLOT_COPY_DESTINATION);  // slot 0, the one in play
    Tap(KEY_DECIDE, SLOT_COPY_DESTINATION);
    Tap(KEY_LEFT, SLOT_COPY_CONFIRM);
    Tap(KEY_DECIDE, SLOT_COPY_CONFIRM);
    Then([&] {
        moneyInPlay = g_SaveData.m_CurrentMoney;
        maxHpInPlay = PlayerBase().m_MaxHp;
    });
    Run();
    ASSERT_EQ(g_TitleScreen.m_SlotState, SLOT_COPIED);
    EXPECT_EQ(g_SaveData.m_Slot, 0);
    EXPECT_EQ(moneyInPlay, 700);
    EXPECT_EQ(maxHpInPlay, 6);
    const auto d = ReadSave(m_Harness);
    EXPECT_EQ(d->m_World[0], 3);
    EXPECT_EQ(d->m_Money[0], 700);
    EXPECT_EQ(d->m_MaxHp[0], 6);
    EXPECT_EQ(d->m_MapPosX[0], 7);
    EXPECT_EQ(d->m_MapPosY[0], 8);
    EXPECT_EQ(d->m_MapCursor[0], 2);
    EXPECT_EQ(d->m_Level[0], 5);  // not copied: the destination keeps its own
    EXPECT_EQ(d->m_Money[1], 700);
}

TEST_F(SaveSlots, CopyRefusesEmptySourcesIgnoresItselfAndAsksBeforeOverwriting) {
    std::unique_ptr<cSaveData> afterFirst;
    Tap(KEY_UP, SLOT_PICK);
    Tap(KEY_DECIDE, SLOT_PICK);
    Tap(KEY_UP, SLOT_COPY_SOURCE);      // slot 2, empty
    Tap(KEY_DECIDE, SLOT_COPY_SOURCE);
    Mark();                             // refused
    Tap(KEY_UP, SLOT_COPY_SOURCE);      // slot 1
    Tap(KEY_DECIDE, SLOT_COPY_SOURCE);
    Tap(KEY_DECIDE, SLOT_COPY_DESTINATION);
    Mark();                             // onto itself: ignored
    Tap(KEY_DOWN, SLOT_COPY_DESTINATION);  // the empty slot 2: copied without a question
    Tap(KEY_DECIDE, SLOT_COPY_DESTINATION);
    Mark();
    Then([&] { afterFirst = ReadSave(m_Harness); });
    Tap(KEY_DECIDE, SLOT_COPIED);
    Mark();
    Tap(KEY_UP, SLOT_PICK);             // slot 1
    Tap(KEY_UP, SLOT_PICK);             // slot 0
    Tap(KEY_UP, SLOT_PICK);             // Copy
    Tap(KEY_DECIDE, SLOT_PICK);
    Tap(KEY_DECIDE, SLOT_COPY_SOURCE);  // slot 0
    Tap(KEY_DOWN, SLOT_COPY_DESTINATION);
    Tap(KEY_DECIDE, SLOT_COPY_DESTINATION);
    Mark();                             // slot 1 exists: asks, on No
    Tap(KEY_DECIDE, SLOT_COPY_CONFIRM);
    Mark();                             // No
    Tap(KEY_CANCEL, SLOT_COPY_DESTINATION);
    Mark();                             // back to the source
    Tap(KEY_UP, SLOT_COPY_SOURCE);      // slot 0 again
    Tap(KEY_DECIDE, SLOT_COPY_SOURCE);
    Tap(KEY_DOWN, SLOT_COPY_DESTINATION);
    Tap(KEY_DECIDE, SLOT_COPY_DESTINATION);
    Tap(KEY_RIGHT, SLOT_COPY_CONFIRM);
    Tap(KEY_DECIDE, SLOT_COPY_CONFIRM);
    Mark();
    Run();
    const std::vector<stMark> expected = {
        {SLOT_COPY_SOURCE, 2, 0},      {SLOT_COPY_DESTINATION, 1, 0}, {SLOT_COPIED, 2, 0},
        {SLOT_PICK, 2, 0},             {SLOT_COPY_CONFIRM, 1, 1},     {SLOT_COPY_DESTINATION, 1, 1},
        {SLOT_COPY_SOURCE, 1, 1},      {SLOT_COPIED, 1, 0}};
    EXPECT_EQ(m_Marks, expected);
    ASSERT_TRUE(afterFirst);
    EXPECT_EQ(afterFirst->m_World[2], 3);
    EXPECT_EQ(afterFirst->m_Money[2], 700);
    const auto final = ReadSave(m_Harness);
    EXPECT_EQ(final->m_World[1], 2);  // slot 0 over slot 1
    EXPECT_EQ(final->m_Money[1], 300);
    EXPECT_EQ(final->m_World[2], 3);
}

// A new game in an emptied slot starts from the new-game values, whatever the deletion left.
TEST_F(SaveSlots, PickingAnEmptySlotStartsANewGameInIt) {
    Tap(KEY_UP, SLOT_PICK);
    Tap(KEY_UP, SLOT_PICK);
    Tap(KEY_DOWN, SLOT_PICK);  // from Copy down to slot 0
    Tap(KEY_DOWN, SLOT_PICK);
    Tap(KEY_DOWN, SLOT_PICK);  // slot 2
    Tap(KEY_DECIDE, SLOT_PICK);
    m_Driver.Then([] {}, [] { return g_GameMode == GAME_MODE_STAGE; });
    Run();
    ASSERT_EQ(g_GameMode, GAME_MODE_STAGE);
    EXPECT_EQ(g_SaveData.m_Slot, 2);
    EXPECT_EQ(g_SaveData.m_Fragments[2][0][1][1], 0);
    EXPECT_EQ(g_SaveData.m_StageBest[2][0][1], STAGE_BEST_NONE);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 0);
}

// What the slot screen shows is what is played, also once save.dat is gone or cannot be used any
// more since the slots were read (the save folder wiped, the file replaced): slot 1 is picked, and
// its heroine, money and records are the slot's, in play and in the save at exit; the other slots
// stay as they were, and a refused file is kept aside as ever. (Slot 0, the one last played, is in
// play before the pick.)
struct stSaveGone {
    const char* name;
    void (*change)(testsupport::TempDir& folder);
    const char* refused;  // what stood as save.dat, kept aside as refused files are (or null)
};

void PrintTo(const stSaveGone& c, std::ostream* os) { *os << c.name; }

class SaveGoneSinceTheSlotsWereRead : public SaveSlots, public ::testing::WithParamInterface<stSaveGone> {};

TEST_P(SaveGoneSinceTheSlotsWereRead, IsPlayedAsTheSlotScreenShowsIt) {
    int moneyInPlay = -1, levelInPlay = -1, maxHpInPlay = -1;
    m_Driver.Then([this] { GetParam().change(m_Harness.Folder()); }, InSlotState(SLOT_PICK));
    Tap(KEY_DOWN, SLOT_PICK);
    Tap(KEY_DECIDE, SLOT_PICK);
    m_Driver.Then(
        [&] {
            moneyInPlay = g_SaveData.m_CurrentMoney;
            levelInPlay = PlayerBase().m_Level;
            maxHpInPlay = PlayerBase().m_MaxHp;
        },
        [] { return g_GameMode == GAME_MODE_STAGE; });
    Run();
    ASSERT_TRUE(m_Driver.Done());
    EXPECT_EQ(g_SaveData.m_Slot, 1);
    EXPECT_EQ(moneyInPlay, 700);
    EXPECT_EQ(levelInPlay, 9);
    EXPECT_EQ(maxHpInPlay, 6);
    const auto d = ReadSave(m_Harness);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_Money[1], 700);
    EXPECT_EQ(d->m_Level[1], 9);
    EXPECT_EQ(d->m_Fragments[1][0][3][2], 1);
    EXPECT_GE(d->m_PlaySeconds[1], 45296);
    EXPECT_EQ(d->m_ShopBought[1][4], 2);
    EXPECT_EQ(d->m_StageClears[1][0][3], 1);
    EXPECT_EQ(d->m_StageBest[1][0][3], 4321);
    EXPECT_EQ(d->m_World[0], 2);
    EXPECT_EQ(d->m_Money[0], 300);
    EXPECT_EQ(d->m_Level[0], 5);
    EXPECT_EQ(d->m_PlaySeconds[0], 360123);
    std::vector<std::string> keptAside;
    for (const auto& entry : std::filesystem::directory_iterator(m_Harness.Folder() / "save"))
        if (entry.path().filename().string().rfind("save.dat.bad-", 0) == 0)
            keptAside.push_back(m_Harness.Folder().ReadFile("save/" + entry.path().filename().string()));
    EXPECT_EQ(keptAside, GetParam().refused ? std::vector<std::string>{GetParam().refused} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SaveGoneSinceTheSlotsWereRead,
    ::testing::Values(
        stSaveGone{"FolderRemoved", [](testsupport::TempDir& d) { std::filesystem::remove_all(d / "save"); }, nullptr},
        stSaveGone{"FileReplacedByWhatIsNoSave", [](testsupport::TempDir& d) { d.WriteFile("save/save.dat", "no save"); },
                   "no save"}),
    [](const ::testing::TestParamInfo<stSaveGone>& info) { return std::string(info.param.name); });

// The cursor starts on the slot globalsave.dat names; a value there that is no slot and no
// button is taken as slot 0 instead of being played as a slot that does not exist.
TEST_F(SaveSlots, AStoredCursorOutsideTheScreenStartsOnSlotZero) {
    auto global = std::make_unique<stGlobalSave>();
    global->m_LastSlotTable[0][0] = 7;
    m_Harness.Folder().WriteFile("save/globalsave.dat", EncodeGlobalSave(*global));
    int cursorAtStart = -99;
    m_Driver.Observe([&](int frame) {
        if (frame == 2) cursorAtStart = g_TitleScreen.m_SlotCursor;
    });
    Tap(KEY_DECIDE, SLOT_PICK);
    m_Driver.Then([] {}, [] { return g_GameMode == GAME_MODE_STAGE; });
    Run();
    EXPECT_EQ(cursorAtStart, 7);
    ASSERT_EQ(g_GameMode, GAME_MODE_STAGE);
    EXPECT_EQ(g_SaveData.m_Slot, 0);
    EXPECT_EQ(g_LastSlotTable[0][0], 0);
}

// All three slots show from the screen's first frames, the two away from the cursor dimmed,
// before the cursor has been on them.
TEST_F(SaveSlots, EverySlotShowsBeforeTheCursorVisitsIt) {
    m_Harness.Folder().WriteFile("data/img/system/title_set.png",
                                 testsupport::EncodePng(testsupport::SolidImage(1900, 1100, 10, 20, 30)));
    std::map<int, int> frameAlpha;  // row top -> alpha of the slot's frame
    int cursor = -9;
    m_Driver.Observe([&](int) {
        const auto& t = g_TitleScreen;
        if (t.m_State == TITLE_SAVE_SLOTS && t.m_FrameCounter == 3) {
            cursor = t.m_SlotCursor;
            for (const auto& r : headless::DrawLog())
                if (r.kind == headless::stDrawRecord::Quad && r.srcY == 905 && r.srcH == 111)
                    frameAlpha[static_cast<int>(r.corners[1])] = r.blendParam;
        }
        headless::ClearDrawLog();
    });
    Run(200);
    ASSERT_EQ(cursor, 0);
    ASSERT_EQ(frameAlpha.size(), 3u);
    for (const auto& [top, alpha] : frameAlpha) {
        EXPECT_GE(alpha, 40) << top;
        if (top != 213) {
            EXPECT_LT(alpha, 50) << top;
        }
    }
}

// Play times: hours, minutes and seconds in pairs; from 100 hours on three hour digits, the
// whole line 10 pixels further left.
TEST_F(SaveSlots, PlayTimesDrawTwoOrThreeHourDigits) {
    m_Harness.Folder().WriteFile("data/img/system/title_set.png",
                                 testsupport::EncodePng(testsupport::SolidImage(1900, 1100, 10, 20, 30)));
    std::map<int, std::vector<std::pair<int, int>>> rows;  // y -> (x, digit source x)
    // One frame of the slot screen, once its fade has begun.
    m_Driver.Observe([&](int) {
        const auto& t = g_TitleScreen;
        if (t.m_State != TITLE_SAVE_SLOTS) return;
        if (t.m_FrameCounter == 10) {
            for (const auto& r : headless::DrawLog()) {
                if (r.kind != headless::stDrawRecord::Quad || r.srcY != 855 || r.srcH != 23) continue;
                rows[static_cast<int>(r.corners[1])].push_back({static_cast<int>(r.corners[0]), r.srcX});
            }
        }
        headless::ClearDrawLog();
    });
    Run(300);
    ASSERT_EQ(rows.size(), 2u);
    auto row0 = rows.begin()->second, row1 = rows.rbegin()->second;
    EXPECT_EQ(rows.begin()->first, 287);
    EXPECT_EQ(rows.rbegin()->first, 287 + 137);
    std::sort(row0.begin(), row0.end());
    std::sort(row1.begin(), row1.end());
    const std::vector<std::pair<int, int>> hundredHours = {{933, 770}, {949, 756}, {965, 756}, {995, 756},
                                                           {1011, 784}, {1041, 756}, {1057, 798}};
    const std::vector<std::pair<int, int>> twelveHours = {{943, 770}, {959, 784}, {1005, 798},
                                                          {1021, 812}, {1057, 826}, {1073, 840}};
    EXPECT_EQ(row0, hundredHours);
    EXPECT_EQ(row1, twelveHours);
}

}  // namespace save_slots_test
