// Her voice lines: which line each event plays and how her mouth moves.
#include <cstdio>

#include "HeroKit.h"
#include "framework/util/Random.h"
#include "player/PlayerVoice.h"

namespace {

using herokit::HeroTest;
using Strings = std::vector<std::string>;

// The drawn events: mouth frames and the line of each draw ("" silence).
struct stChoiceRow {
    int event, mouth;
    Strings lines;
};
// Each row's lines are in the order the table is expected to hold them, so index r here is draw r.
// Event 7's fifth entry is empty, a draw that plays nothing.
const stChoiceRow kChoices[] = {
    {0, 20, {"t_ac_04", "t_ac_05", "t_ac_06", "t_ac_damage01", "t_ac_damage02"}},
    {1, 70, {"t_ac_07", "t_ac_miss01", "t_ac_miss02"}},
    {2, 20, {"t_magic01", "t_magic01_a", "t_magic01_b", "t_magic01_c", "t_ac_magic01", "t_ac_magic02", "t_ac_magic03"}},
    {3, 20, {"t_ac_08", "t_ac_08_a", "t_ac_eishou01", "t_ac_eishou02"}},
    {4, 50, {"t_clear", "t_clear2", "t_ac_clear01", "t_ac_clear02"}},
    {5, 70, {"t_ochiru", "t_ochiru02", "t_ac_fall01", "t_ac_fall02"}},
    {6, 15, {"t_ac_01", "t_ac_02", "t_ac_03", "t_ac_staff01", "t_ac_staff02"}},
    {7, 40, {"t_checkpoint", "t_ac_chuukan01", "t_ac_chuukan02", "t_ac_chuukan03", ""}},
    {8, 15, {"t_ac_abunakatta01", "t_ac_yosi01", "t_ac_tasukatta01", "t_ac_ho01"}},
};

// The fixed lines from 51 on, in event order.
const char* const kFixedFrom51[] = {
    "t_mes_konotobirawo", "t_enemy_yumenotikarayo", "t_enemy_ku_yaruwane", "t_enemy_korededou",
    "t_enemy_todomeyo", "t_enemy_tuepoko", "t_enemy_hun", "t_enemy_kakatte", "t_enemy_kimeru",
    "t_enemy_zugatakai", "t_enemy_seibai", "t_mes_arigatou", "t_mes_u_n", "t_mes_mattetekudasaine",
    "t_mes_tanosimanaitone", "t_mes_arigatouminnna", "t_mes_un_soudanaa", "t_mes_yokatta", "t_mes_kokohaosiro",
    "t_mes_nndounandaro", "t_mes_mattete", "t_mes_kirei", "t_mes_koredeyokatta", "t_mes_soudesune", "t_mes_ee",
    "t_mes_toriaezuittemiyou", "t_mes_kokogayumeno", "t_mes_kokoha", "t_mes_nandakanemuku", "t_mes_dousiyou",
    "t_mes_atatakai", "t_mes_sugoi", "t_mes_sounandesuka", "t_mes_souieba", "t_mes_un_ganbarune",
    "t_mes_hinahadaiji", "t_mes_demodousite", "t_mes_mataanokoe", "t_mes_are", "t_mes_yosi", "t_mes_hinamessage",
    "t_mes_kagine", "t_get_shield", "t_ac_chuukan03", "t_ac_chuukan02", "t_ac_chuukan01", "t_ac_fall02",
    "t_ac_fall01", "t_ac_miss02", "t_ac_miss01", "t_ac_damage02", "t_ac_damage01", "t_ac_ho01", "t_ac_tasukatta01",
    "t_ac_yosi01", "t_ac_abunakatta01", "t_ac_teatime01", "t_ac_eishou02", "t_ac_eishou01", "t_ac_magic03",
    "t_ac_magic02", "t_ac_magic01", "t_ac_staff02", "t_ac_staff01", "t_ac_clear01", "t_ac_clear02",
};

// Fixed events up to 50, other than 44, are named from event − 8 padded to two digits, so event 12
// gives "t_get04". Events from 51 index kFixedFrom51, whose 66 names run to event 116; event 101
// is index 50, "t_ac_damage02".
std::string ExpectedFixed(int event) {
    if (event >= 51) return kFixedFrom51[event - 51];
    if (event == 44) return "";
    char name[24];
    std::snprintf(name, sizeof name, "t_get%02d", event - 8);
    return name;
}

// The stem of the sound a table entry names ("" for none).
std::string StemOf(SoundPlayer::CSoundPlayer** global) {
    if (!global) return "";
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i)
        if (VOICE_PLAYER_FILES[i].player == global) return herokit::Stem(VOICE_PLAYER_FILES[i].path);
    // An entry pointing at no listed player gives "?", which matches no expected name, so it
    // cannot pass for silence.
    return "?";
}

// Compares the drawn-event table row by row, then the fixed-line table, which is indexed from 0 at
// the first fixed event. Event 44 expects "", so its entry must be null.
TEST(PlayerVoiceTable, RowsReadBack) {
    for (const stChoiceRow& row : kChoices) {
        SCOPED_TRACE(row.event);
        const stPlayerVoiceChoice& c = PLAYER_VOICE_CHOICES[row.event];
        EXPECT_EQ(c.m_Count, static_cast<int>(row.lines.size()));
        EXPECT_EQ(c.m_MouthFrames, row.mouth);
        for (int r = 0; r < c.m_Count; ++r) EXPECT_EQ(StemOf(c.m_Lines[r]), row.lines[r]) << "r " << r;
    }
    for (int event = PLAYER_VOICE_CHOICE_EVENTS; event < PLAYER_VOICE_EVENTS; ++event)
        EXPECT_EQ(StemOf(PLAYER_VOICE_LINES[event - PLAYER_VOICE_CHOICE_EVENTS]), ExpectedFixed(event))
            << "event " << event;
}

TEST_F(HeroTest, EachEventPlaysItsLine) {
    cPlayer& p = g_Player;
    // Drawn events: the draw is (GetRandom() / 2) mod n, predicted from the same seed.
    for (const stChoiceRow& row : kChoices) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SeedRandom(seed);
            // Draws once to predict the index, then reseeds so PlayVoice makes the same draw.
            // Without the reseed it would get the next number and the prediction would be off.
            const size_t r = (GetRandom() / 2) % row.lines.size();
            SeedRandom(seed);
            m_Sounds.Played().clear();
            p.m_MouthFrames = 0;
            p.PlayVoice(row.event);
            EXPECT_EQ(p.m_MouthFrames, row.mouth);
            const Strings expected = row.lines[r].empty() ? Strings{} : Strings{row.lines[r]};
            EXPECT_EQ(m_Sounds.Played(), expected) << "event " << row.event << " seed " << seed;
        }
    }
    for (int event = PLAYER_VOICE_CHOICE_EVENTS; event < PLAYER_VOICE_EVENTS; ++event) {
        m_Sounds.Played().clear();
        // Fixed lines leave the mouth count alone, so the 3 set here must survive.
        p.m_MouthFrames = 3;
        p.PlayVoice(event);
        const std::string line = ExpectedFixed(event);
        EXPECT_EQ(m_Sounds.Played(), line.empty() ? Strings{} : Strings{line}) << "event " << event;
        EXPECT_EQ(p.m_MouthFrames, 3) << "event " << event;
    }
}

TEST_F(HeroTest, EventsWithoutALinePlayNothingAndChangeNothing) {
    cPlayer& p = g_Player;
    // 44 has no line, 117 is one past the last fixed event, and the rest are out of range in both
    // directions. The lowest int is written as −2147483647 − 1 because the literal 2147483648 is
    // too large for int. An unchanged random index shows that no draw was made.
    for (int event : {44, -1, 117, 1000, -2147483647 - 1}) {
        p.m_MouthFrames = 9;
        const stRandomState before = GetRandomState();
        p.PlayVoice(event);
        EXPECT_TRUE(m_Sounds.Played().empty()) << event;
        EXPECT_EQ(p.m_MouthFrames, 9) << event;
        const stRandomState after = GetRandomState();
        EXPECT_EQ(before.m_Index, after.m_Index) << event;
    }
}

TEST_F(HeroTest, TheSilentCheckpointDrawStillMovesHerMouth) {
    // Find a seed whose first draw is the fifth, silent, choice.
    uint32_t seed = 1;
    // Searches upward for a seed whose first draw, by the same formula as above, picks index 4 of
    // event 7's five lines, the empty one.
    for (;; ++seed) {
        SeedRandom(seed);
        if ((GetRandom() / 2) % 5 == 4) break;
    }
    SeedRandom(seed);
    g_Player.PlayVoice(7);
    EXPECT_EQ(g_Player.m_MouthFrames, 40);
    EXPECT_TRUE(m_Sounds.Played().empty());
}

// Event 101 is the fixed line "t_ac_damage02". Both calls are recorded, so a repeat is not
// dropped.
TEST_F(HeroTest, TwoEventsInOneFramePlayTwoLines) {
    g_Player.PlayVoice(101);
    g_Player.PlayVoice(101);
    EXPECT_EQ(m_Sounds.Played(), (Strings{"t_ac_damage02", "t_ac_damage02"}));
}

}  // namespace
