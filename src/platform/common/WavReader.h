// A reader of RIFF WAVE files: PCM of 8, 16, 24 or 32 bits and 32-bit float, any channel
// count (more than two keep the first two), into 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/SoundSource.h"

namespace kit_sound {

bool IsWavData(const uint8_t* data, size_t size);
// False for anything that is not a complete, supported WAVE header with a data chunk
// (a data chunk cut short is read as far as it goes).
bool DecodeWav(const uint8_t* data, size_t size, stPcmData& out);

}  // namespace kit_sound
