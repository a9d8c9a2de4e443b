// The named sound players: one global per file, the load lists that fill them, and their totals.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/sound/SoundGlobals.h"
#include "platform/common/Utf.h"

namespace {

using Pointer = SoundPlayer::CSoundPlayer**;

// One load list as the tests see it: a label for failure messages, its rows, and a row count given
// by hand.
struct stList {
    const char* name;
    const stNamedSound* rows;
    int count;
};

// Every load list: the title's, the stage's and the four boss and partner sets.
const stList kLists[] = {
    {"title SE", SE_TITLE_FILES, 53},      {"kaliso", VOICE_KALISO, 128},      {"tenin", VOICE_TENIN, 19},
    {"stage SE", SE_STAGE_FILES, 45},      {"asuka", VOICE_ASUKA, 46},         {"hina", VOICE_HINA, 53},
    {"tsubaki", VOICE_TSUBAKI, 65},        {"coela", VOICE_COELA, 53},         {"marin", VOICE_MARIN, 21},
    {"aqua", VOICE_AQUA, 20},              {"lamdae", VOICE_LAMDAE, 28},       {"coela battle", VOICE_COELA_ACT, 19},
    {"coela SE", SE_COELA_FILES, 1},
};

// Adds up the counts of the first n runs of a load plan.
int Total(const stSoundLoadRun* runs, int n) {
    int total = 0;
    for (int i = 0; i < n; ++i) total += runs[i].count;
    return total;
}

// Collects the distinct player slots of a table, so a size below count means some slot is listed
// twice.
std::set<Pointer> Pointers(const stNamedSound* rows, int count) {
    std::set<Pointer> out;
    for (int i = 0; i < count; ++i) out.insert(rows[i].player);
    return out;
}

// The 95 SE players cover only 90 paths, because five files have a second player.
TEST(SoundNames, TotalsOfTheGlobalsAndTheLoadLists) {
    // 90 files of SE/, five of them with a second player.
    EXPECT_EQ(SE_PLAYER_COUNT, 95);
    std::set<std::u16string> seFiles;
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) seFiles.insert(SE_PLAYER_FILES[i].path);
    EXPECT_EQ(seFiles.size(), 90u);
    EXPECT_EQ(VOICE_PLAYER_COUNT, 452);
    EXPECT_EQ(Pointers(SE_PLAYER_FILES, SE_PLAYER_COUNT).size(), 95u) << "a pointer listed twice";
    EXPECT_EQ(Pointers(VOICE_PLAYER_FILES, VOICE_PLAYER_COUNT).size(), 452u) << "a pointer listed twice";

    // 200 equals 53 + 128 + 19, the counts of the first three kLists entries. 262 equals 45 + 46 +
    // 53 + 65 + 53, the stage SE, asuka, hina, tsubaki and coela counts.
    EXPECT_EQ(Total(TITLE_SOUND_LOADS, 3), 200);
    EXPECT_EQ(Total(STAGE_SOUND_LOADS, 5), 262);
    // In both plans the first run is effects and every run after it is voices.
    EXPECT_FALSE(TITLE_SOUND_LOADS[0].voice);
    EXPECT_TRUE(TITLE_SOUND_LOADS[1].voice && TITLE_SOUND_LOADS[2].voice);
    EXPECT_FALSE(STAGE_SOUND_LOADS[0].voice);
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(STAGE_SOUND_LOADS[i].voice) << i;
}

TEST(SoundNames, TheLoadListsFillExactlyTheGlobalsAndAgreeOnEachPointersFile) {
    std::map<Pointer, std::u16string> fileOf;
    std::set<Pointer> queued;
    // kLists holds 551 rows in all, but the globals have at most 95 + 452 = 547 pointers, so some
    // rows repeat a pointer. Repeats are allowed as long as they name the same file.
    for (const stList& list : kLists)
        for (int i = 0; i < list.count; ++i) {
            const stNamedSound& row = list.rows[i];
            queued.insert(row.player);
            // emplace keeps the first path seen. fresh is false for a repeated pointer, and that
            // repeat must then match the stored path.
            auto [it, fresh] = fileOf.emplace(row.player, row.path);
            EXPECT_TRUE(fresh || it->second == row.path) << list.name << ": " << kit::ToUtf8(row.path);
        }
    std::set<Pointer> globals = Pointers(SE_PLAYER_FILES, SE_PLAYER_COUNT);
    for (Pointer p : Pointers(VOICE_PLAYER_FILES, VOICE_PLAYER_COUNT)) globals.insert(p);
    // Every queued slot is a global, and every global is queued by some list.
    EXPECT_EQ(queued, globals);
    // The global tables name the same file for each pointer as the load lists do.
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) EXPECT_EQ(fileOf[SE_PLAYER_FILES[i].player], SE_PLAYER_FILES[i].path);
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i)
        EXPECT_EQ(fileOf[VOICE_PLAYER_FILES[i].player], VOICE_PLAYER_FILES[i].path);
}

TEST(SoundNames, SharedPointersAndSecondPlayers) {
    // Only four effects are queued by both the title and the stage, into the same pointer.
    std::set<Pointer> both;
    // 45 is the stage SE list's row count, as in kLists.
    const std::set<Pointer> stage = Pointers(SE_STAGE_FILES, 45);
    for (const auto& row : SE_TITLE_FILES)
        if (stage.count(row.player)) both.insert(row.player);
    // Exactly these four slots appear in both the title and stage effect lists.
    EXPECT_EQ(both, (std::set<Pointer>{&g_Se_stardust, &g_Se_lift_on, &g_Se_crystalbreak, &g_Se_bomb}));

    // A second player of a file is a pointer of its own; the title's enemybullethit_s is the
    // second one, the stage keeps the first.
    struct stCase {
        Pointer first, second;
        const char16_t* file;
    };
    const stCase cases[] = {
        {&g_Se_menuopen, &g_Se_menuopen_2, u"SE/menuopen.wav"},
        {&g_Se_water01, &g_Se_water01_2, u"SE/water01.wav"},
        {&g_Se_Magic_Lightning_Bolt_2, &g_Se_Magic_Lightning_Bolt_2_2, u"SE/Magic_Lightning_Bolt_2.wav"},
        {&g_Se_shot_m, &g_Se_shot_m_2, u"SE/shot_m.wav"},
        {&g_Se_enemybullethit_s, &g_Se_enemybullethit_s_2, u"SE/enemybullethit_s.wav"},
    };
    std::map<Pointer, std::u16string> fileOf;
    // The file of each SE slot, taken from the global table.
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) fileOf[SE_PLAYER_FILES[i].player] = SE_PLAYER_FILES[i].path;
    for (const stCase& c : cases) {
        EXPECT_NE(c.first, c.second);
        EXPECT_EQ(fileOf[c.first], c.file);
        EXPECT_EQ(fileOf[c.second], c.file);
    }
    // The title queues only the second enemybullethit_s player, while the stage queues the first.
    EXPECT_TRUE(Pointers(SE_TITLE_FILES, 53).count(&g_Se_enemybullethit_s_2));
    EXPECT_FALSE(Pointers(SE_TITLE_FILES, 53).count(&g_Se_enemybullethit_s));
    EXPECT_TRUE(stage.count(&g_Se_enemybullethit_s));
}

TEST(SoundNames, FilesAreNamedAfterTheirFolderSetAndStem) {
    struct stCase {
        SoundPlayer::CSoundPlayer** player;
        const char16_t* path;
    };
    const stCase cases[] = {
        {&g_Se_playerdamage, u"SE/playerdamage.wav"},
        {&g_Se_coela_gravity, u"SE/coela_gravity.wav"},
        {&g_Voice_kaliso_t_ochiru, u"voice/kaliso/t_ochiru.wav"},
        {&g_Voice_kaliso_t_get35, u"voice/kaliso/t_get35.wav"},
        {&g_Voice_kaliso_t_ac_08_a, u"voice/kaliso/t_ac_08_a.wav"},
        {&g_Voice_marin_ma_act_tettai, u"voice/marin/ma_act_tettai.wav"},
        {&g_Voice_coela_co_act_magic04, u"voice/coela/co_act_magic04.wav"},
        {&g_Voice_coela_co_mes_yumenosekaide, u"voice/coela/co_mes_yumenosekaide.wav"},
    };
    std::map<Pointer, std::u16string> fileOf;
    // Maps every SE and voice slot to its file, so one lookup checks cases from both tables.
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) fileOf[SE_PLAYER_FILES[i].player] = SE_PLAYER_FILES[i].path;
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i) fileOf[VOICE_PLAYER_FILES[i].player] = VOICE_PLAYER_FILES[i].path;
    for (const stCase& c : cases) EXPECT_EQ(fileOf[c.player], c.path);
    // The title's order: first and last of each run.
    EXPECT_EQ(std::u16string(VOICE_KALISO[0].path), u"voice/kaliso/t_checkpoint.wav");
    EXPECT_EQ(std::u16string(VOICE_KALISO[127].path), u"voice/kaliso/t_mes_kagine.wav");
    EXPECT_EQ(std::u16string(SE_TITLE_FILES[52].path), u"SE/clock.wav");
}

}  // namespace
