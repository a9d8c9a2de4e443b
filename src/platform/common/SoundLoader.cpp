// Loading a sound file into a source, on any thread.
#include "platform/KitFile.h"
#include "platform/KitSound.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/common/SoundSystem.h"
#include "platform/common/WavReader.h"

namespace kit_sound {

namespace {
// Gives an empty result (no source) when the rate or channel count is not positive or there are no
// samples; otherwise one shared buffer backs the source, and loop points are resolved against its
// frame count (8 samples over 2 channels make 4 frames).
stLoadResult FromPcm(stPcmData&& pcm, const stLoopComments& comments) {
    stLoadResult r;
    if (pcm.rate <= 0 || pcm.channels <= 0 || pcm.samples.empty()) return r;
    auto shared = std::make_shared<const stPcmData>(std::move(pcm));
    r.loop = ResolveLoopComments(comments, shared->Frames());
    r.source = std::make_unique<CMemorySource>(std::move(shared));
    return r;
}
}  // namespace

stLoadResult LoadSoundBytes(std::shared_ptr<const std::vector<uint8_t>> bytes, bool stream) {
    stLoadResult r;
    if (!bytes) return r;
    const uint8_t* data = bytes->data();
    size_t size = bytes->size();
    // WAV is always decoded whole, with no loop comments, so its loop points stay at -1.
    if (IsWavData(data, size)) {
        stPcmData pcm;
        if (!DecodeWav(data, size, pcm)) return r;
        return FromPcm(std::move(pcm), {});
    }
    // Anything neither WAV nor Ogg gives an empty result.
    if (!IsOggData(data, size)) return r;
    stLoopComments comments;
    if (stream) {
        // The streaming source takes the shared bytes, which keeps them alive while it plays.
        auto src = OpenOggMemoryStream(std::move(bytes), comments);
        if (!src) return r;
        r.loop = ResolveLoopComments(comments, src->TotalFrames());
        r.source = std::move(src);
        return r;
    }
    stPcmData pcm;
    if (!DecodeOgg(data, size, pcm, comments)) return r;
    return FromPcm(std::move(pcm), comments);
}

namespace {

stLoadResult LoadSoundFrom(const stLoadRequest& request, std::string& refusal) {
    // Only the stream keep mode peeks at the first 4 bytes.
    if (request.keepMode == KIT_SOUNDKEEP_STREAM) {
        // Peek at the signature: a WAV file is decoded whole whatever the keep mode.
        intptr_t file = OpenKitFile(request.path.c_str());
        if (!file) return {};
        uint8_t head[4] = {};
        size_t n = ReadKitFile(head, sizeof head, file);
        // A short read or a failed seek back to the start falls through to reading the whole file.
        if (n == sizeof head && IsOggData(head, n) && SeekKitFile(file, 0, 0) == 0) {
            stLoopComments comments;
            auto src = OpenOggKitFileStream(file, comments);
            stLoadResult r;
            if (!src) return r;
            r.loop = ResolveLoopComments(comments, src->TotalFrames());
            r.source = std::move(src);
            return r;
        }
        // The peek failed, so its handle is closed before the whole-file read.
        CloseKitFile(file);
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!ReadWholeKitFile(request.path.c_str(), eWholeFileKind::Sound, *bytes, &refusal)) return {};
    // Passes false, so an Ogg file read this way is decoded whole even in the stream keep mode.
    return LoadSoundBytes(std::move(bytes), false);
}

}  // namespace

stLoadResult LoadSoundNow(const stLoadRequest& request) {
    std::string refusal;
    // A load counts as failed when no source came back, whatever the reason.
    stLoadResult r = LoadSoundFrom(request, refusal);
    // Reported like an image that fails, on whichever thread loaded it.
    if (!r.source) KitLogError("sound load failed: " + kit::ToUtf8(request.path) + kit::RefusalNote(refusal));
    return r;
}

}  // namespace kit_sound
