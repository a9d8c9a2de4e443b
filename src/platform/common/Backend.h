// What a back-end provides to the shared kit code. Each back-end library defines these.
#pragma once

namespace kit_backend {
// Opens the window (or its stand-in) with the recorded settings; false on failure.
bool Startup();
void Shutdown();
// The recorded window settings changed while the kit runs.
void ApplyWindowSettings();
void ApplyCaption();
void ApplyVSync();
// Opens the audio device after start-up (false: none, the game runs silently) and closes it
// before shutdown; independent of the window.
bool StartAudio();
void StopAudio();
}  // namespace kit_backend
