/*
 * Decodes Ogg Vorbis with libvorbisfile, which reads its bytes through callbacks over either a
 * memory buffer or a kit file handle. COggSource wraps one decoder as an ISoundSource that writes
 * interleaved stereo floats. DecodeOgg reads one such source to its end into 16-bit samples, while
 * the two Open functions hand the source out to be read as it plays. Loop points are taken from
 * the stream's comments when it is opened, and ResolveLoopComments later turns them into a frame
 * range.
 */
#include "platform/common/OggDecode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/KitFile.h"

namespace kit_sound {

namespace {

// Keeps a hostile file from filling memory when decoded whole: one hour of 48 kHz audio.
constexpr int64_t kMaxDecodedFrames = 48000ll * 3600;

// The bytes under a vorbisfile decoder: memory or a kit file handle.
struct stByteSource {
    // owned keeps a shared buffer alive as long as the source, because data points into it; a
    // nonzero file selects the handle path over the memory fields.
    std::shared_ptr<const std::vector<uint8_t>> owned;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    intptr_t file = 0;
};

// Follows fread: the result counts whole elements. In memory the read is clamped to what remains,
// so size 1 and count 4096 with 100 bytes left gives 100.
size_t ReadBytes(void* ptr, size_t size, size_t count, void* user) {
    auto* s = static_cast<stByteSource*>(user);
    size_t want = size * count;
    if (s->file) return ReadKitFile(ptr, want, s->file) / (size ? size : 1);
    size_t n = std::min(want, s->size - s->pos);
    std::memcpy(ptr, s->data + s->pos, n);
    s->pos += n;
    return size ? n / size : 0;
}

int SeekBytes(void* user, ogg_int64_t offset, int whence) {
    auto* s = static_cast<stByteSource*>(user);
    // The kit's seek origins are 0 from the start, 1 from the current position and 2 from the end.
    int origin = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
    if (s->file) return SeekKitFile(s->file, offset, origin);
    int64_t base = origin == 1 ? static_cast<int64_t>(s->pos) : origin == 2 ? static_cast<int64_t>(s->size) : 0;
    int64_t to = base + offset;
    // A seek outside 0..size fails and leaves pos as it was; a seek to exactly size, the end, is
    // allowed.
    if (to < 0 || to > static_cast<int64_t>(s->size)) return -1;
    s->pos = static_cast<size_t>(to);
    return 0;
}

long TellBytes(void* user) {
    auto* s = static_cast<stByteSource*>(user);
    if (s->file) return static_cast<long>(TellKitFile(s->file));
    return static_cast<long>(s->pos);
}

int CloseBytes(void* user) {
    auto* s = static_cast<stByteSource*>(user);
    if (s->file) CloseKitFile(s->file);
    // Clearing the handle means a later call does nothing to it.
    s->file = 0;
    return 0;
}

const ov_callbacks kCallbacks = {ReadBytes, SeekBytes, CloseBytes, TellBytes};

class COggSource final : public ISoundSource {
public:
    // Once opened, ov_clear closes the bytes through CloseBytes; before that, they are closed here
    // directly.
    ~COggSource() override {
        if (m_Open) ov_clear(&m_File);
        else CloseBytes(&m_Bytes);
    }

    bool Open(stByteSource bytes, stLoopComments& loop) {
        m_Bytes = std::move(bytes);
        // The bytes are moved into the member first, because the decoder keeps this address as its
        // data source for as long as it lives.
        if (ov_open_callbacks(&m_Bytes, &m_File, nullptr, 0, kCallbacks) != 0) return false;
        // Set before the checks below, so that a stream rejected by them is still cleared by the
        // destructor.
        m_Open = true;
        vorbis_info* info = ov_info(&m_File, -1);
        if (!info || info->channels < 1 || info->rate < 1 || info->rate > 384000) return false;
        m_Rate = static_cast<int>(info->rate);
        m_Channels = info->channels;
        ogg_int64_t total = ov_pcm_total(&m_File, -1);
        // A negative total, from an unseekable stream or an error, is kept as -1 for an unknown
        // length.
        m_Total = total >= 0 ? total : -1;
        std::vector<std::string> comments;
        if (vorbis_comment* vc = ov_comment(&m_File, -1)) {
            for (int i = 0; i < vc->comments; ++i) {
                // Each comment is built from its stated length, not its terminator; a negative
                // length counts as zero.
                if (vc->user_comments[i]) comments.emplace_back(vc->user_comments[i], static_cast<size_t>(std::max(0, vc->comment_lengths[i])));
            }
        }
        loop = ParseLoopComments(comments);
        return true;
    }

    int Rate() const override { return m_Rate; }
    int64_t TotalFrames() const override { return m_Total; }

    // Fills up to `frames` frames, asking the decoder for at most 4096 at a time, and stops early
    // at the end or on an error. After an error every Read gives 0 until a Seek. Mono is copied to
    // both sides; channels past the second are dropped.
    size_t Read(float* stereo, size_t frames) override {
        size_t done = 0;
        while (done < frames && !m_Failed) {
            float** pcm = nullptr;
            int section = 0;
            long n = ov_read_float(&m_File, &pcm, static_cast<int>(std::min<size_t>(frames - done, 4096)), &section);
            if (n == OV_HOLE) continue;  // a gap in the data: keep going with what follows
            if (n <= 0) {
                if (n < 0) m_Failed = true;
                break;
            }
            // A chained stream may change its layout between sections; read what each has.
            vorbis_info* info = ov_info(&m_File, -1);
            int channels = info ? info->channels : m_Channels;
            for (long i = 0; i < n; ++i) {
                float l = pcm[0][i];
                float r = channels >= 2 ? pcm[1][i] : l;
                stereo[(done + i) * 2] = l;
                stereo[(done + i) * 2 + 1] = r;
            }
            done += static_cast<size_t>(n);
        }
        return done;
    }

    // Clears the failure so that reading can go on from the new place; false when the seek itself
    // fails.
    bool Seek(int64_t frame) override {
        m_Failed = false;
        return ov_pcm_seek(&m_File, frame) == 0;
    }

    int Channels() const { return m_Channels; }

private:
    stByteSource m_Bytes;
    OggVorbis_File m_File{};
    bool m_Open = false;
    bool m_Failed = false;
    int m_Rate = 0;
    int m_Channels = 0;
    int64_t m_Total = -1;
};

// Digits only, at most 18 of them, so the value always fits in int64_t; an empty text, a sign or a
// space is refused.
bool ParseWhole(const std::string& text, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// The prefix compare upper-cases only the comment, so `name` must be given in upper case;
// "loopstart=4410" yields "4410".
bool NameIs(const std::string& comment, const char* name, std::string& value) {
    size_t len = std::strlen(name);
    if (comment.size() < len) return false;
    for (size_t i = 0; i < len; ++i)
        if (std::toupper(static_cast<unsigned char>(comment[i])) != name[i]) return false;
    value = comment.substr(len);
    return true;
}

}  // namespace

bool IsOggData(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "OggS", 4) == 0; }

stLoopComments ParseLoopComments(const std::vector<std::string>& comments) {
    stLoopComments loop;
    for (const auto& c : comments) {
        std::string value;
        int64_t n;
        // A later comment of the same name overrides an earlier one.
        if (NameIs(c, "LOOPSTART=", value) && ParseWhole(value, n)) loop.start = n;
        else if (NameIs(c, "LOOPLENGTH=", value) && ParseWhole(value, n)) loop.length = n;
    }
    return loop;
}

// Example: start 1000 and length 500 with 1200 frames gives 1000..1200. A start of 1300 is cut to
// end 1200 and then reset to no loop. With an unknown total and only a start, end stays -1.
stLoopRange ResolveLoopComments(const stLoopComments& loop, int64_t totalFrames) {
    stLoopRange r;
    if (loop.start >= 0 && loop.length >= 0) {
        r.start = loop.start;
        r.end = loop.start + loop.length;
    } else if (loop.start >= 0) {
        r.start = loop.start;
        r.end = totalFrames;
    } else if (loop.length > 0) {
        // A length of 0 without a start is ignored, like no comments at all.
        r.start = 0;
        r.end = loop.length;
    } else {
        return r;
    }
    if (totalFrames >= 0 && r.end > totalFrames) r.end = totalFrames;
    // A loop that would be empty or run backwards cannot be played; the whole sound repeats.
    if (r.end >= 0 && r.start >= r.end) r = stLoopRange{};
    return r;
}

bool DecodeOgg(const uint8_t* data, size_t size, stPcmData& out, stLoopComments& loop) {
    if (!IsOggData(data, size)) return false;
    COggSource src;
    stByteSource bytes;
    bytes.data = data;
    bytes.size = size;
    if (!src.Open(std::move(bytes), loop)) return false;
    out.rate = src.Rate();
    out.channels = src.Channels() >= 2 ? 2 : 1;
    out.samples.clear();
    // The reservation is capped, so a header claiming a huge length cannot reserve memory for it.
    if (src.TotalFrames() > 0) out.samples.reserve(static_cast<size_t>(std::min(src.TotalFrames(), kMaxDecodedFrames)) * out.channels);
    std::vector<float> buf(4096 * 2);
    int64_t frames = 0;
    for (;;) {
        size_t n = src.Read(buf.data(), 4096);
        // A read error ends the loop as the end of data does, so a damaged file keeps what was
        // decoded before it.
        if (n == 0) break;
        frames += static_cast<int64_t>(n);
        // Past the cap the decode fails, leaving out partly filled.
        if (frames > kMaxDecodedFrames) return false;
        for (size_t i = 0; i < n; ++i) {
            for (int c = 0; c < out.channels; ++c) {
                // Clamped, then scaled and truncated toward zero: 0.5 becomes 16383.
                float v = std::clamp(buf[i * 2 + c], -1.0f, 1.0f);
                out.samples.push_back(static_cast<int16_t>(v * 32767.0f));
            }
        }
    }
    return true;
}

// Shares ownership of the bytes, so the buffer stays alive while the stream is read; null when
// there are no bytes, they are not Ogg, or opening fails.
std::unique_ptr<ISoundSource> OpenOggMemoryStream(std::shared_ptr<const std::vector<uint8_t>> bytes, stLoopComments& loop) {
    if (!bytes || !IsOggData(bytes->data(), bytes->size())) return nullptr;
    auto src = std::make_unique<COggSource>();
    stByteSource b;
    b.data = bytes->data();
    b.size = bytes->size();
    b.owned = std::move(bytes);
    if (!src->Open(std::move(b), loop)) return nullptr;
    return src;
}

std::unique_ptr<ISoundSource> OpenOggKitFileStream(intptr_t kitFile, stLoopComments& loop) {
    if (!kitFile) return nullptr;
    auto src = std::make_unique<COggSource>();
    stByteSource b;
    b.file = kitFile;
    if (!src->Open(std::move(b), loop)) return nullptr;  // the source's destructor closes the file
    return src;
}

}  // namespace kit_sound
