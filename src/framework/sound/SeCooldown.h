// Sound-effect cooldowns and the voice dispatchers. Each of the 64 sound-effect ids plays at
// most once and is then held back for its number of stage play frames; voice dispatchers play
// a speaker's voice by number.
#pragma once

#include <cstdint>

#include "framework/sound/SoundPlayer.h"

constexpr int SE_ID_COUNT = 64;

// The ids of the table below by their sound's name (62 is the bubble's second counter).
enum eSeId : int {
    SE_ID_SHOT_S = 0,
    SE_ID_SHOT_M = 1,
    SE_ID_SHOT_M_2 = 2,
    SE_ID_ENEMYBULLETHIT_MUTEKI = 3,
    SE_ID_ENEMYBULLETHIT_S = 4,
    SE_ID_ENEMYBULLETHIT_M = 5,
    SE_ID_PLAYERSHOT_S = 6,
    SE_ID_TUESWING = 8,
    SE_ID_TUEPOKO = 9,
    SE_ID_MAGICGET = 10,
    SE_ID_ENEMYDEAD_S = 11,
    SE_ID_BOSSDAMAGE = 12,
    SE_ID_ENEMYBULLETHIT_S_2 = 13,
    SE_ID_JEM_S = 14,
    SE_ID_JEM_M = 15,
    SE_ID_JEM_L = 16,
    SE_ID_HPKAIHUKU = 17,
    SE_ID_1UP = 18,
    SE_ID_JUMP = 19,
    SE_ID_STUMP = 20,
    SE_ID_BANE = 21,
    SE_ID_FREEZE = 22,
    SE_ID_BLOCKOPEN = 23,
    SE_ID_GRAVITYCHANGE = 24,
    SE_ID_PUNI = 25,
    SE_ID_WATER01_2 = 26,
    SE_ID_WATER02 = 27,
    SE_ID_BIRIBIRI = 28,
    SE_ID_BUBBLEBRAKE = 29,
    SE_ID_MAGIC_FIRE = 30,
    SE_ID_BUBBLE = 31,
    SE_ID_BALL = 32,
    SE_ID_ICE = 33,
    SE_ID_ARROW = 34,
    SE_ID_HOUKI = 35,
    SE_ID_MAGIC_LIGHTNING_BOLT_2 = 36,
    SE_ID_SWORD02 = 37,
    SE_ID_AQUA_GROUNDPUNCH = 38,
    SE_ID_BOMB = 48,
    SE_ID_MAGIC_FIRE_WAVE = 49,
    SE_ID_MAGIC_WAVE = 50,
    SE_ID_MAGIC_WIND_SLASH = 51,
    SE_ID_MISC_WATER_SPLASH_MINOR = 52,
    SE_ID_UI_CONFIRM_MAJOR = 53,
    SE_ID_UI_LEVEL_UP = 54,
    SE_ID_MAGIC_LIGHTNING_BOLT_2_2 = 55,
    SE_ID_CLOCK = 56,
    SE_ID_CRYSTALBREAK = 57,
    SE_ID_FLOORBRAKE = 58,
    SE_ID_FLOORBRAKE_FIRST = 59,
    SE_ID_BRAKEBLOCK = 60,
    SE_ID_STARDUST = 61,
    SE_ID_BUBBLE_2 = 62,
    SE_ID_BOSSBRAKE = 63,
};

// Frames each id is still held back; the stage's play frame lowers every raised counter by 1.
extern int g_SeCooldown[SE_ID_COUNT];

struct stSeRow {
    SoundPlayer::CSoundPlayer** player;  // null: the id has no effect
    int frames;
};
extern const stSeRow SE_TABLE[SE_ID_COUNT];

// Plays effect `id` unless its counter runs; a request dropped this way is never played later.
void PlaySeThrottled(int id);
// The same with a step of the caller's instead of the table's (objects that hold a sound back
// longer or shorter than the table's own players do).
void PlaySeStep(int id, int step);
// Lowers every raised counter by one (the stage's play frame).
void StepSeCooldowns();

void PlayAsukaVoice(int number);
void PlayTsubakiVoice(int number);
void PlayHinaVoice(int number);
// The boss voice sets; a voice id is the line's position in its set, and an id past the end
// or a line not loaded (its set's world has not been played) plays nothing. Aqua and Marin
// speak one line at a time: each call first stops every line of the set. Lamdae's and Coela's
// lines may sound together. Coela's set is her battle lines 0-18, then her message lines 19-71.
void PlayAquaVoice(uint32_t id);
void PlayMarinVoice(uint32_t id);
void PlayLamdaeVoice(uint32_t id);
void PlayCoelaVoice(uint32_t id);
// Stops every voice of the shop clerk, then plays the numbered one (if it is one).
void PlayTeninVoice(int number);
