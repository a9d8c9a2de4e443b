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

void SDLCALL FillAudio(void*, Uint8* stream, int length) {
    kit_sound::MixS16(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 4);
}

}  // namespace

namespace kit_backend {

bool StartAudio() {
    if (g_AudioDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        KitLog(std::string("audio: ") + SDL_GetError());
        return false;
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
        KitLog(std::string("audio: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device's thread neither decodes nor waits: streams are decoded ahead from now on.
    kit_sound::StartStreamDecoder();
    kit_sound::SetDeviceOpen(true);
    SDL_PauseAudioDevice(g_AudioDevice, 0);
    return true;
}

void StopAudio() {
    if (!g_AudioDevice) return;
    SDL_CloseAudioDevice(g_AudioDevice);
    g_AudioDevice = 0;
    kit_sound::SetDeviceOpen(false);
    kit_sound::StopStreamDecoder();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
