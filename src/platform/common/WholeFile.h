// Reading a data file whole: the one place where a buffer is sized by a file. A file's size is
// outside input (a sparse file costs its maker nothing, an archive's directory says what it
// likes), so each kind of file may hold at most a size generous for real data, and a larger one
// is refused from its size, unread and with nothing allocated for it. Every reader of a whole
// file comes through here with its kind: through the kit's table (platform/KitFile.h) or a
// framework reader (framework/file/WholeReader.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class eWholeFileKind {
    SpriteFrames,     // img/spriteframes.txt
    Stage,            // a stage file (.dsm)
    NumberTable,      // the heroine's and the bosses' number tables (txt/)
    Sound,            // a sound read whole (WAV, or Ogg Vorbis not streamed)
    FontTable,        // a font sheet's glyph table (.nfq)
    Image,            // a picture file
    Script,           // a talk script, or its precompiled twin
    CharaSettings,    // a talk character's setting file (XML)
    CompressionList,  // a mount's compression.dat
    PackDirectory,    // the directory of a PACK archive, read whole before any entry
};

namespace kit {

// The most bytes a file of the kind may hold.
int64_t WholeFileLimit(eWholeFileKind kind);

// Up to `n` bytes of the file into `buffer`; fewer only at its end or when a read fails.
using WholeFileRead = std::function<size_t(void* buffer, size_t n)>;

// Reads the file `name` whole into `bytes`: `statedSize` is the size it says it has (negative
// when it cannot say), `read` takes its bytes from the start. A file that says it holds more
// than its kind may is not read at all; one that turns out to (its size was wrong) is read no
// more than one byte past the limit. Either is refused: false and no bytes, and the log says so
// in one error line naming the file and its size, unless `refusal` is given, which then holds
// why (the caller says it in a line of its own). A read that fails part way keeps the bytes
// read before it.
bool ReadWholeFile(const std::string& name, eWholeFileKind kind, int64_t statedSize, const WholeFileRead& read,
                   std::vector<uint8_t>& bytes, std::string* refusal = nullptr);

// What a caller that took the refusal adds to its own line: " (why)", or nothing.
std::string RefusalNote(const std::string& refusal);

}  // namespace kit
