/*
 * Maps the 64 sound-effect ids through SE_TABLE to a global player pointer and a cooldown length.
 * PlaySeThrottled and PlaySeStep play an id and raise its g_SeCooldown counter. StepSeCooldowns
 * lowers the counters once per call, and an id plays again only after its counter is back to 0.
 * The voice dispatchers index the sets defined with the global players. They play through the
 * pointers those sets hold, which stay empty until their load list is queued.
 */
#include "framework/sound/SeCooldown.h"

#include <cstddef>
#include <iterator>

#include "framework/sound/SoundGlobals.h"

// All counters start at 0, so every id can play at once.
int g_SeCooldown[SE_ID_COUNT] = {};

namespace {
// A row with no player pointer, so PlaySeStep returns before touching the counter.
constexpr stSeRow kNone = {nullptr, 0};
}

// frames is the hold after each play. Id 0 played once sets its counter to 5, and it can play
// again after five StepSeCooldowns calls.
const stSeRow SE_TABLE[SE_ID_COUNT] = {
    {&g_Se_shot_s, 5},                  // 0
    {&g_Se_shot_m, 5},                  // 1
    {&g_Se_shot_m_2, 5},                // 2
    {&g_Se_enemybullethit_muteki, 3},   // 3
    {&g_Se_enemybullethit_s, 3},        // 4
    {&g_Se_enemybullethit_m, 3},        // 5
    {&g_Se_playershot_s, 5},            // 6
    kNone,                              // 7
    {&g_Se_tueswing, 3},                // 8
    {&g_Se_tuepoko, 3},                 // 9
    {&g_Se_magicget, 3},                // 10
    {&g_Se_enemydead_s, 5},             // 11
    {&g_Se_bossdamage, 3},              // 12
    {&g_Se_enemybullethit_s_2, 3},      // 13
    {&g_Se_jem_s, 3},                   // 14
    {&g_Se_jem_m, 3},                   // 15
    {&g_Se_jem_l, 3},                   // 16
    {&g_Se_hpkaihuku, 3},               // 17
    {&g_Se_1UP, 3},                     // 18
    {&g_Se_jump, 5},                    // 19
    {&g_Se_stump, 3},                   // 20
    {&g_Se_bane, 3},                    // 21
    {&g_Se_freeze, 8},                  // 22
    {&g_Se_blockopen, 3},               // 23
    {&g_Se_gravitychange, 10},          // 24
    {&g_Se_puni, 6},                    // 25
    {&g_Se_water01_2, 5},               // 26
    {&g_Se_water02, 5},                 // 27
    {&g_Se_biribiri, 6},                // 28
    {&g_Se_bubblebrake, 7},             // 29
    {&g_Se_magic_fire, 3},              // 30
    {&g_Se_bubble, 7},                  // 31
    {&g_Se_ball, 8},                    // 32
    {&g_Se_ice, 15},                    // 33
    {&g_Se_arrow, 4},                   // 34
    {&g_Se_houki, 15},                  // 35
    {&g_Se_Magic_Lightning_Bolt_2, 8},  // 36
    {&g_Se_sword02, 15},                // 37
    {&g_Se_aqua_groundpunch, 15},       // 38
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,  // 39-47
    {&g_Se_bomb, 6},                    // 48
    {&g_Se_Magic_Fire_Wave, 6},         // 49
    {&g_Se_Magic_Wave, 6},              // 50
    {&g_Se_Magic_Wind_Slash, 6},        // 51
    {&g_Se_Misc_Water_Splash_Minor, 6}, // 52
    {&g_Se_UI_Confirm_Major, 6},        // 53
    {&g_Se_UI_Level_Up, 6},             // 54
    {&g_Se_Magic_Lightning_Bolt_2_2, 6},// 55
    {&g_Se_clock, 6},                   // 56
    {&g_Se_crystalbreak, 6},            // 57
    {&g_Se_floorbrake, 6},              // 58
    {&g_Se_floorbrake_first, 6},        // 59
    {&g_Se_brakeblock, 6},              // 60
    {&g_Se_stardust, 14},               // 61
    {&g_Se_bubble, 6},                  // 62: the same player as 31, with a counter of its own
    {&g_Se_bossbrake, 10},              // 63
};

namespace {
// An empty pointer plays nothing and is not an error.
void PlayIfLoaded(SoundPlayer::CSoundPlayer* player) {
    // A pointer is empty until its load list has been queued.
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

// set[number].player points at the global, so the player read is the current one, not the one held
// when the set was built.
template <size_t N>
void PlayVoice(const stNamedSound (&set)[N], int number) {
    if (number < 0 || number >= static_cast<int>(N)) return;
    PlayIfLoaded(*set[number].player);
}
}  // namespace

// The counter is raised even when the global is still empty and nothing sounds. A step of 0 never
// holds the id back.
void PlaySeStep(int id, int step) {
    if (id < 0 || id >= SE_ID_COUNT) return;
    if (g_SeCooldown[id] > 0) return;
    const stSeRow& row = SE_TABLE[id];
    if (!row.player) return;
    PlayIfLoaded(*row.player);
    g_SeCooldown[id] += step;
}

// The range is checked here too because SE_TABLE is read before PlaySeStep runs.
void PlaySeThrottled(int id) {
    if (id < 0 || id >= SE_ID_COUNT) return;
    PlaySeStep(id, SE_TABLE[id].frames);
}

// Counters at 0 stay at 0.
void StepSeCooldowns() {
    for (int& counter : g_SeCooldown)
        if (counter > 0) --counter;
}

// A negative number or one past the set plays nothing.
void PlayAsukaVoice(int number) { PlayVoice(VOICE_ASUKA, number); }
void PlayTsubakiVoice(int number) { PlayVoice(VOICE_TSUBAKI, number); }
void PlayHinaVoice(int number) { PlayVoice(VOICE_HINA, number); }
namespace {
// Aqua and Marin speak one line at a time: every line of the set is silenced, even for an id
// past the end, before the asked one starts.
template <size_t N>
void PlayExclusiveVoice(const stNamedSound (&set)[N], uint32_t id) {
    // Only lines already loaded are stopped.
    for (const stNamedSound& row : set)
        if (*row.player) static_cast<SoundPlayer::ISound*>(*row.player)->Stop();
    // id is unsigned, so this one comparison rejects every value outside the set.
    if (id < N) PlayIfLoaded(*set[id].player);
}
}  // namespace

void PlayAquaVoice(uint32_t id) { PlayExclusiveVoice(VOICE_AQUA, id); }
void PlayMarinVoice(uint32_t id) { PlayExclusiveVoice(VOICE_MARIN, id); }
// Lamdae's lines may sound together.
void PlayLamdaeVoice(uint32_t id) {
    // No other line is stopped first.
    if (id < std::size(VOICE_LAMDAE)) PlayIfLoaded(*VOICE_LAMDAE[id].player);
}

// For example, id 25 plays VOICE_COELA[6] and id 72 plays nothing. The subtraction runs only when
// id is at least battle, so it cannot wrap.
void PlayCoelaVoice(uint32_t id) {
    constexpr size_t battle = std::size(VOICE_COELA_ACT);
    if (id < battle) {
        PlayIfLoaded(*VOICE_COELA_ACT[id].player);
    } else if (id - battle < std::size(VOICE_COELA)) {
        PlayIfLoaded(*VOICE_COELA[id - battle].player);
    }
}

void PlayTeninVoice(int number) {
    // A number of -1 becomes 4294967295, so every line is stopped and none starts.
    PlayExclusiveVoice(VOICE_TENIN, static_cast<uint32_t>(number));  // a negative number is past the end
}
