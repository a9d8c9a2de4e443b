// Sound-effect cooldowns and the voice dispatchers. Each of the 64 sound-effect ids plays at
// most once and is then held back for its number of stage play frames; voice dispatchers play
// a speaker's voice by number.
#pragma once

#include "framework/sound/SoundPlayer.h"

constexpr int SE_ID_COUNT = 64;

// Frames each id is still held back; the stage's play frame lowers every raised counter by 1.
extern int g_SeCooldown[SE_ID_COUNT];

struct stSeRow {
    SoundPlayer::CSoundPlayer** player;  // null: the id has no effect
    int frames;
};
extern const stSeRow SE_TABLE[SE_ID_COUNT];

// Plays effect `id` unless its counter runs; a request dropped this way is never played later.
void PlaySeThrottled(int id);
// Lowers every raised counter by one (the stage's play frame).
void StepSeCooldowns();

void PlayAsukaVoice(int number);
void PlayTsubakiVoice(int number);
void PlayHinaVoice(int number);
// Stops every voice of the shop clerk, then plays the numbered one (if it is one).
void PlayTeninVoice(int number);
