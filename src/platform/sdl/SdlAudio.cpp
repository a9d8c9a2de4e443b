// SDL back-end: one audio device for the kit's mixer, opened at kit start-up without any
// window; streams are decoded ahead on the stream decoder thread while the device plays, and
// background sound loads go to the kit's worker threads, as image loads do.
#include <SDL.h>

#include <string>

#include "platform/KitSystem.h"
#include "platform/common/Backend.h"
#include "platform/common/SoundStream.h"
#include "platform/common/SoundSystem.h"

namespace {

SDL_AudioDeviceID g_AudioDevice = 0;
bool g_AudioUp = false;  // the audio subsystem, with or without a device

void SDLCALL FillAudio(void*, Uint8* stream, int length) {
    kit_sound::MixS16(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 4);
}

}  // namespace

namespace kit_backend {

bool StartAudio() {
    if (g_AudioDevice) return true;
    if (!g_AudioUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            KitLog(std::string("audio: ") + SDL_GetError());
            return false;
        }
        g_AudioUp = true;
    }
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kit_sound::kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillAudio;
    // No changes allowed: SDL converts to whatever the device takes.
    g_AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g_AudioDevice) {
        // The audio subsystem stays up until the kit stops: quitting it here waited for SDL's
        // device-watching thread to finish a 100 ms sleep, at every start on a machine
        // without sound.
        KitLog(std::string("audio: ") + SDL_GetError());
        return false;
    }
    // The device's thread neither decodes nor waits: streams are decoded ahead from now on.
    kit_sound::StartStreamDecoder();
    kit_sound::SetDeviceOpen(true);
    SDL_PauseAudioDevice(g_AudioDevice, 0);
    return true;
}

void StopAudio() {
    if (g_AudioDevice) {
        SDL_CloseAudioDevice(g_AudioDevice);
        g_AudioDevice = 0;
        kit_sound::SetDeviceOpen(false);
        kit_sound::StopStreamDecoder();
    }
    if (g_AudioUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_AudioUp = false;
    }
}

}  // namespace kit_backend

namespace kit_sound {
// The device's thread mixes on its own; nothing to catch up on.
void BackendSync() {}
void BackendQueueLoad(int handle, stLoadRequest request) {
    // A job dropped at kit shutdown still ends its load: the handle then reports a failure.
    kit_backend::QueueLoadJob([handle, request = std::move(request)](bool run) {
        CompleteLoad(handle, run ? LoadSoundNow(request) : stLoadResult{});
    });
}
}  // namespace kit_sound
