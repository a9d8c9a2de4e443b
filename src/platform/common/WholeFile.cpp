#include "platform/common/WholeFile.h"

#include "platform/KitSystem.h"
#include "platform/common/ImageDecode.h"

namespace kit {

namespace {

constexpr int64_t kMegabyte = int64_t(1) << 20;

struct stKind {
    const char* m_Name;
    int64_t m_Limit;
};

// Each limit is many times what the game's data holds of the kind, and keeps what a file of
// that size costs to parse, decode or compile within reason.
stKind KindOf(eWholeFileKind kind) {
    switch (kind) {
        // Some 65 KB for all 1195 frames.
        case eWholeFileKind::SpriteFrames: return {"a sprite frame file", 4 * kMegabyte};
        // Maps of a few kilobytes; a map of a million tiles comes to some 4 MB.
        case eWholeFileKind::Stage: return {"a stage file", 16 * kMegabyte};
        // Seventy lines of numbers at most.
        case eWholeFileKind::NumberTable: return {"a number table", 1 * kMegabyte};
        // Some 25 minutes of CD-quality WAV: a piece of music that is not streamed.
        case eWholeFileKind::Sound: return {"a sound", 256 * kMegabyte};
        // 16 bytes a glyph: a glyph for each of a million characters.
        case eWholeFileKind::FontTable: return {"a font table", 16 * kMegabyte};
        case eWholeFileKind::Image: return {"an image file", kMaxImageFileBytes};
        // Compiling a script is one step no clock can cut short: 8 MB compile in some 0.3 s.
        case eWholeFileKind::Script: return {"a script", 8 * kMegabyte};
        case eWholeFileKind::CharaSettings: return {"a character's setting file", 4 * kMegabyte};
        case eWholeFileKind::CompressionList: return {"a compression.dat", 64 * kMegabyte};
        // 80 bytes an entry: some 200,000 files.
        case eWholeFileKind::PackDirectory: return {"an archive's directory", 16 * kMegabyte};
    }
    return {"a data file", 0};
}

std::string Megabytes(int64_t bytes) { return std::to_string(bytes / kMegabyte) + " MB"; }

// A file of known size is read in one go: grown chunk by chunk, the buffer of a large picture
// was copied several times over. Past that size (a size that was wrong), and beyond this, chunks.
constexpr int64_t kMaxPresized = 64 * kMegabyte;

}  // namespace

int64_t WholeFileLimit(eWholeFileKind kind) { return KindOf(kind).m_Limit; }

std::string RefusalNote(const std::string& refusal) { return refusal.empty() ? "" : " (" + refusal + ")"; }

bool ReadWholeFile(const std::string& name, eWholeFileKind kind, int64_t statedSize, const WholeFileRead& read,
                   std::vector<uint8_t>& bytes, std::string* refusal) {
    const stKind k = KindOf(kind);
    std::vector<uint8_t>().swap(bytes);
    auto refuse = [&](int64_t size) {
        std::vector<uint8_t>().swap(bytes);
        const std::string why = (size >= 0 ? "it holds " + std::to_string(size) + " bytes, more than the "
                                           : std::string("it holds more than the ")) +
                                Megabytes(k.m_Limit) + " " + k.m_Name + " may hold";
        if (refusal) {
            *refusal = why;
        } else {
            KitLogError(name + " is not read: " + why);
        }
        return false;
    };
    if (statedSize > k.m_Limit) return refuse(statedSize);
    bool more = true;
    if (statedSize > 0 && statedSize <= kMaxPresized) {
        bytes.resize(static_cast<size_t>(statedSize));
        const size_t n = read(bytes.data(), bytes.size());
        bytes.resize(n);
        more = n == static_cast<size_t>(statedSize);
    }
    uint8_t chunk[65536];
    while (more) {
        // Never more than one byte past the limit, which tells a file that passes it.
        const int64_t left = k.m_Limit - static_cast<int64_t>(bytes.size());
        const size_t want = left < static_cast<int64_t>(sizeof chunk) ? static_cast<size_t>(left) + 1 : sizeof chunk;
        const size_t n = read(chunk, want);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (static_cast<int64_t>(bytes.size()) > k.m_Limit) return refuse(-1);
        more = n == want;
    }
    return true;
}

}  // namespace kit
