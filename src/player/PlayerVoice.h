// The heroine's voice lines by game event: the table PlayVoice reads.
#pragma once

#include "framework/sound/SoundPlayer.h"

// Events 0-8 draw one of a few lines and move her mouth; 9-116 play one fixed line.
constexpr int PLAYER_VOICE_EVENTS = 117;
constexpr int PLAYER_VOICE_CHOICE_EVENTS = 9;
constexpr int PLAYER_VOICE_MAX_CHOICES = 7;

struct stPlayerVoiceChoice {
    int m_Count;        // the draw r is (GetRandom() / 2) mod m_Count
    int m_MouthFrames;  // set before the line plays, also when r picks no line
    // The line of each draw; null: silence.
    SoundPlayer::CSoundPlayer** m_Lines[PLAYER_VOICE_MAX_CHOICES];
};

extern const stPlayerVoiceChoice PLAYER_VOICE_CHOICES[PLAYER_VOICE_CHOICE_EVENTS];
// The line of each fixed event, by event - PLAYER_VOICE_CHOICE_EVENTS; null: no line.
extern SoundPlayer::CSoundPlayer** const PLAYER_VOICE_LINES[PLAYER_VOICE_EVENTS - PLAYER_VOICE_CHOICE_EVENTS];
