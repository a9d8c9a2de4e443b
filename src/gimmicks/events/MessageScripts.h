// The talk strip's message content: the scripted conversations (ids 0-26) and the one-line
// random messages (ids 100-104), as compiled tables.
#pragma once

// Whose voice set a line's voice comes from; VOICE_SILENT lines play nothing.
enum eMessageVoiceSet : char {
    VOICE_SILENT = '-',
    VOICE_OF_ASUKA = 'A',
    VOICE_OF_TSUBAKI = 'T',
    VOICE_OF_HINA = 'H',
    VOICE_OF_COELA = 'C',
    VOICE_OF_HEROINE = 'P',
};

struct stMessageVoice {
    char set = VOICE_SILENT;  // eMessageVoiceSet
    int number = 0;
};

struct stMessageLine {
    int face;              // the speaker's face id (stTalkStrip::m_Speaker)
    stMessageVoice voice;
    int frames;            // how long the line shows
    int barLength;         // name-bar length this line sets on both slots; 0 leaves it
    const char16_t* text;
};

struct stMessageScript {
    const stMessageLine* lines;
    int count;
};

constexpr int SCRIPTED_MESSAGES = 27;  // ids 0-26
constexpr int FIRST_RANDOM_MESSAGE = 100;
constexpr int LAST_RANDOM_MESSAGE = 104;

// The script of a scripted message, or null for an id that has none.
const stMessageScript* FindMessageScript(int id);

struct stRandomLine {
    stMessageVoice voice;
    const char16_t* text;
};

// How a random message picks its speaker and line.
struct stRandomMessage {
    int faceMax;        // the speaker is drawn from 1..faceMax
    int choiceMax;      // the line is drawn from 0..choiceMax
    int voiceFrame[5];  // frame of the line the voice plays on, by speaker face 0-4
};

bool IsRandomMessage(int id);
// Null outside 100-104.
const stRandomMessage* FindRandomMessage(int id);
// The line of (message, speaker face, choice); null when the speaker has no line there (no
// speaker, a choice past the speaker's lines).
const stRandomLine* FindRandomLine(int id, int face, int choice);
