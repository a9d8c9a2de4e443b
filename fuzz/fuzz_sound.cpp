// libFuzzer target: bytes as a sound file, through the WAV and Ogg Vorbis loading paths
// (decoded whole and streamed), then played a little through the mixer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/Mixer.h"
#include "platform/common/SoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    for (bool stream : {false, true}) {
        kit_sound::stLoadResult r = kit_sound::LoadSoundBytes(bytes, stream);
        if (!r.source) continue;
        kit_sound::CVoice voice(std::move(r.source), r.loop.start, r.loop.end);
        voice.Start(true, true);
        std::vector<float> mix(2 * 4096);
        voice.Mix(mix.data(), 4096);
    }
    return 0;
}
