// Kit operations: sound handles. A handle is a decoded sound (or a stream decoded as it
// plays) with one voice: it plays once or looping, stops and resumes where it stopped, at its
// own level 0..255. Operations answer -1 for a handle that does not exist or failed to load.
#pragma once

#include <cstdint>

// Play types of PlaySoundHandle. NORMAL is accepted and plays once like BACK (the game never
// waits for a sound to end).
constexpr int KIT_PLAYTYPE_NORMAL = 0;
constexpr int KIT_PLAYTYPE_BACK = 1;
constexpr int KIT_PLAYTYPE_LOOP = 3;

// How LoadSoundFile keeps what it loads: 0 decoded whole into memory, 3 streamed from the file
// as it plays (Ogg Vorbis; a WAV file is always decoded whole). Other values count as 0.
constexpr int KIT_SOUNDKEEP_MEMORY = 0;
constexpr int KIT_SOUNDKEEP_STREAM = 3;
int SetSoundKeepMode(int mode);
int GetSoundKeepMode();

// Loads a WAV or Ogg Vorbis file through the file-access table. bufferCount and the last
// argument are accepted for the callers' shape (a handle has one voice). While background
// loading is on (EnableAsyncLoading) the handle comes back at once and IsAsyncLoadPending
// answers 1 until the load ends; what is asked of a handle meanwhile (play, stop, level,
// loop start) is kept and carried out when it has loaded. -1 when the file cannot be loaded
// (synchronous loads only; a background load that fails leaves a handle that answers -1).
int LoadSoundFile(const char16_t* path, int bufferCount = 3, int unused = -1);

// playType KIT_PLAYTYPE_*; fromStart 1 plays from the beginning, 0 from where it stopped.
int PlaySoundHandle(int handle, int playType, int fromStart = 1);
// Stops the handle, keeping its position (also used for pausing).
int StopSoundHandle(int handle);
// 1 while the handle is heard, 0 when not, -1 for an invalid handle.
int CheckSoundPlaying(int handle);
// Level 0..255 (values beyond are clamped); 255 is the sound as recorded.
int SetSoundVolume(int volume, int handle);
int GetSoundVolume(int handle);
// Where a looping sound continues after reaching its loop end (or its end): a sample frame,
// or milliseconds. These replace the start read from the file's LOOPSTART comment.
int SetSoundLoopSample(int sampleFrame, int handle);
int SetSoundLoopMs(int ms, int handle);
// Current position and total length in milliseconds (-1 for an invalid or unloaded handle).
int GetSoundPlayMs(int handle);
int GetSoundTotalMs(int handle);
// Current position and total length in sample frames of the file (-1 as above).
int64_t GetSoundPlaySample(int handle);
int64_t GetSoundTotalSample(int handle);
// Sample frames a second of the handle's file (-1 as above).
int GetSoundFrequency(int handle);
// Deletes the handle (silencing it). The last argument is accepted for the callers' shape.
int DeleteSoundHandle(int handle, int logOff = 0);
// Deletes every sound handle.
int DeleteAllSoundHandles();
// For a sound handle: 1 while its background load runs, 0 when loaded, -1 when it failed or
// is not a handle. Image handles are answered by their own loader.
int IsAsyncLoadPending(int handle);
int IsSoundLoadPending(int handle);
// True when the kit opened an audio device (false: the game runs silently).
bool IsSoundDeviceOpen();
