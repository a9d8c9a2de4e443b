// Ogg Vorbis through libvorbisfile: whole files decoded into memory, or streams decoded as
// they play (read through the kit's file handles, so the installed file-access table and
// the archives apply), and the loop comments LOOPSTART= / LOOPLENGTH=.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/SoundSource.h"

namespace kit_sound {

bool IsOggData(const uint8_t* data, size_t size);

// Decodes a whole Ogg Vorbis file held in memory (more than two channels keep the first two).
bool DecodeOgg(const uint8_t* data, size_t size, stPcmData& out, stLoopComments& loop);

// A source decoding an Ogg Vorbis file held in memory as it plays.
std::unique_ptr<ISoundSource> OpenOggMemoryStream(std::shared_ptr<const std::vector<uint8_t>> bytes, stLoopComments& loop);
// A source decoding an Ogg Vorbis file through a kit file handle as it plays; the source owns
// the handle. Null (and the handle closed) when it is not a readable Ogg Vorbis stream.
std::unique_ptr<ISoundSource> OpenOggKitFileStream(intptr_t kitFile, stLoopComments& loop);

// Reads "LOOPSTART=" and "LOOPLENGTH=" from a list of Vorbis comments (names in any case;
// a value that is not a whole non-negative number is ignored).
stLoopComments ParseLoopComments(const std::vector<std::string>& comments);

// Where a looping sound jumps back and from where: end -1 means no loop points (the whole
// sound repeats). With both comments the loop ends at start + length; with only a start, at
// the end of the stream; with only a positive length, it runs from 0 to that length.
struct stLoopRange {
    int64_t start = 0;
    int64_t end = -1;
};
stLoopRange ResolveLoopComments(const stLoopComments& loop, int64_t totalFrames);

}  // namespace kit_sound
