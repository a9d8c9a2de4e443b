/*
 * Lexes Lua 5.3 source text as llex.c does, so the scan meets the same tokens, strings and numbers
 * Lua's compiler would, and reports a TK_ERROR where Lua's lexer would raise an error. Names and
 * strings are interned in cStringPool, whose cByteTable keeps each distinct byte string once, as a
 * span of the chunk or, when its value differs from its text, of a copy. Each interned string long
 * enough is also put in a group with those Lua's string hash cannot tell apart, and each group's
 * size is counted. Large tables are charged to the thread's innermost cScanMemory, which throws
 * cScanMemoryExceeded past its budget, and m_Work counters measure the scan's own effort in steps
 * of about one hash lookup.
 */
#include "adv/ScriptCompileLexer.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

namespace compilescan {

namespace {

// Their order must match the order of the token kinds from TK_AND, since a reserved word's id
// becomes its kind.
constexpr std::string_view kReserved[kReservedWords] = {
    "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if",
    "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};

// Lua's character classes (lctype.c, without LUA_UCID): ASCII only.
bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Lua's lisspace: the blank and codes 9 to 13 ('\t', '\n', '\v', '\f', '\r'); only the \z escape
// uses it.
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Only for a byte IsHexDigit accepts: setting bit 0x20 turns 'A' to 'F' into 'a' to 'f', so 'C'
// gives 12.
int HexValue(int c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// A text may be built to collide in a table of ours as in Lua's: our tables hash with a key
// of the run.
const uint64_t g_RunKey = [] {
    // One draw fills the high half and another is xored in; the key is made once, before the scan
    // runs, and every hash of cByteTable mixes it in, so slots differ from run to run.
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^ 0x9E3779B97F4A7C15ull;
}();
uint64_t RunKey() { return g_RunKey; }

// Spreads each input bit over the whole word; the slot index takes only low bits, which without
// this would follow the input's low bits alone.
uint64_t Mix(uint64_t h) {
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

}  // namespace

namespace {
// The innermost cScanMemory of this thread, which ChargeLarge charges; while it is null nothing is
// counted.
thread_local cScanMemory* g_ScanMemory = nullptr;
}  // namespace

// Each one makes itself innermost and its destructor brings back the one before, so scopes must
// end in the reverse of the order they began, as locals on one thread do.
cScanMemory::cScanMemory(size_t budget) : m_Budget(budget), m_Outer(g_ScanMemory) { g_ScanMemory = this; }
cScanMemory::~cScanMemory() { g_ScanMemory = m_Outer; }

constexpr size_t kHugePage = size_t{2} << 20;

// A large table is mapped and unmapped whole: when it is given back its memory leaves the
// process, where the C library would keep it for later allocations.
void* AllocateLarge(size_t bytes) {
    // Charged before any memory is taken, so a chunk over its budget throws cScanMemoryExceeded
    // having allocated nothing; each failure below hands the charge back before throwing
    // bad_alloc.
    ChargeLarge(bytes);
    if (bytes < kHugePage) {
        // A request of zero bytes still asks malloc for one, so a usable pointer comes back for
        // FreeLarge.
        if (void* p = std::malloc(bytes ? bytes : 1)) return p;
        ChargeLarge(0 - bytes);
        throw std::bad_alloc();
    }
    // Rounded up to whole 2 MB pages: 3 MB maps 4 MB. FreeLarge rounds the same way, so it must
    // get the same byte count.
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        ChargeLarge(0 - bytes);
        throw std::bad_alloc();
    }
    ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without huge pages the memory is as good
    return p;
}

// A release comes as the count negated in unsigned arithmetic (0 - bytes), at or above 2^63, and
// is told apart that way; it never takes m_Held below zero. A charge throws when it exceeds what
// the budget leaves: with 128 MB budget and 100 MB held, 40 MB throws and 100 MB stays held.
void ChargeLarge(size_t bytes) {
    cScanMemory* memory = g_ScanMemory;
    if (!memory) return;
    // What is left is budget - min(budget, held), zero rather than wrapping once held has passed
    // the budget.
    if (bytes < (size_t{1} << 63) && bytes > memory->m_Budget - std::min(memory->m_Budget, memory->m_Held))
        throw cScanMemoryExceeded();
    memory->m_Held = bytes < (size_t{1} << 63) ? memory->m_Held + bytes : memory->m_Held - std::min(memory->m_Held, 0 - bytes);
    memory->m_Peak = std::max(memory->m_Peak, memory->m_Held);
}

// Reserves address space only, charged to no budget: pages of an anonymous mapping are given as
// they are touched, and MAP_NORESERVE asks for no swap to be set aside. ReleaseLarge must get the
// same size back.
void* ReserveLarge(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

void ReleaseLarge(void* p, size_t bytes) {
    if (p) ::munmap(p, bytes);
}

// Must get the pointer and byte count AllocateLarge got: the count picks free or munmap, the
// length unmapped, and what comes off the charge.
void FreeLarge(void* p, size_t bytes) {
    ChargeLarge(0 - bytes);
    if (bytes < kHugePage)
        std::free(p);
    else
        ::munmap(p, (bytes + kHugePage - 1) & ~(kHugePage - 1));
}

// Whole 8-byte words are folded in one by one, then the 0 to 7 bytes left go into a zeroed word,
// so 11 bytes make one word and a tail of three. The length seeds the state, so strings differing
// only by trailing zero bytes start apart.
uint64_t cByteTable::Hash(std::string_view bytes) {
    uint64_t h = RunKey() ^ (bytes.size() * 0x9E3779B97F4A7C15ull);
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
    }
    uint64_t w = 0;
    std::memcpy(&w, bytes.data() + i, bytes.size() - i);
    return Mix(h ^ w);
}

uint64_t cByteTable::Hash(uint64_t word) { return Mix(word ^ RunKey()); }

uint64_t cByteTableHash(uint64_t word) { return cByteTable::Hash(word); }

// A span packs bit 63 (lies in m_Copies rather than the chunk), bits 24 to 62 (offset) and the low
// 24 bits (length). A length of 0xFFFFFF or more is kept in m_Longer, whose pairs lie in id order
// since ids only grow, as lower_bound needs.
std::string_view cByteTable::Text(uint32_t id) const {
    const uint64_t span = m_Spans[id];
    size_t length = span & 0xFFFFFF;
    if (length == 0xFFFFFF)
        length = std::lower_bound(m_Longer.begin(), m_Longer.end(), std::make_pair(id, size_t{0}))->second;
    const size_t at = (span >> 24) & ((uint64_t{1} << 39) - 1);
    return {(span >> 63 ? m_Copies.data() : m_Chunk) + at, length};
}

// Linear probing from the hash's low bits to the first empty (zero) slot. A slot holds the hash's
// top 8 bits over the id plus one, so most other strings are passed without reading their text.
// m_Work counts one per lookup, one per 16-slot line crossed and one per 8 bytes of a match.
uint32_t cByteTable::Find(std::string_view bytes, uint64_t hash) {
    if (m_Slots.empty()) return UINT32_MAX;
    const size_t mask = m_Slots.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(hash >> 56);
    ++m_Work;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        if ((i & 15) == 0) ++m_Work;  // a probe is one more line of 16 slots
        const uint32_t slot = m_Slots[i];
        if (slot == 0) return UINT32_MAX;
        if (slot >> 24 == tag) {
            const uint32_t id = (slot & 0xFFFFFF) - 1;
            if (Text(id) == bytes) {
                m_Work += bytes.size() / 8;
                return id;
            }
        }
    }
}

// Adds without looking for an equal string, so callers call Find first. The table grows before
// adding once it would pass 7/8 full: with 256 slots and 224 strings, 225 × 8 = 1800 > 1792
// doubles it; an empty table gets 256. That bound keeps an empty slot to end every probe.
uint32_t cByteTable::Add(std::string_view bytes, uint64_t hash, bool copied, size_t at) {
    if (m_Spans.size() >= kMostStrings) throw cScanMemoryExceeded();
    if ((m_Spans.size() + 1) * 8 > m_Slots.size() * 7) Grow();
    const uint32_t id = static_cast<uint32_t>(m_Spans.size());
    const uint64_t length = std::min<uint64_t>(bytes.size(), 0xFFFFFF);
    if (length == 0xFFFFFF) m_Longer.emplace_back(id, bytes.size());
    // `at` is an offset into the chunk, or into m_Copies when `copied`.
    m_Spans.push_back(uint64_t{copied} << 63 | uint64_t{at} << 24 | length);
    const size_t mask = m_Slots.size() - 1;
    size_t i = hash & mask;
    while (m_Slots[i] != 0) {
        i = (i + 1) & mask;
        if ((i & 15) == 0) ++m_Work;
    }
    m_Slots[i] = Slot(hash, id);
    return id;
}

// The strings are hashed anew (reading them in the order first met, mostly the text's), which
// keeps their hashes out of memory.
void cByteTable::Grow() {
    const size_t size = m_Slots.empty() ? 256 : m_Slots.size() * 2;
    {
        tLargeVector<uint32_t> none;  // the old slots go first: nothing is read from them
        m_Slots.swap(none);
    }
    m_Slots.assign(size, 0);
    const size_t mask = m_Slots.size() - 1;
    // Each string's slot is fetched some strings before it is written.
    constexpr uint32_t kAhead = 16;
    // A ring indexed by id % 16: id's hash is taken from it, then its place refilled with that of
    // id + 16, so each string is hashed once.
    uint64_t ahead[kAhead];
    const uint32_t count = static_cast<uint32_t>(m_Spans.size());
    for (uint32_t id = 0; id < std::min(count, kAhead); ++id) ahead[id] = Hash(Text(id));
    for (uint32_t id = 0; id < count; ++id) {
        const std::string_view text = Text(id);
        const uint64_t hash = ahead[id % kAhead];
        if (id + kAhead < count) {
            ahead[id % kAhead] = Hash(Text(id + kAhead));
            __builtin_prefetch(&m_Slots[ahead[id % kAhead] & mask]);
        }
        size_t i = hash & mask;
        while (m_Slots[i] != 0) i = (i + 1) & mask;
        m_Slots[i] = Slot(hash, id);
        // A lookup plus one per 8 bytes hashed, as Find counts.
        m_Work += 1 + text.size() / 8;
    }
}

// Decoded strings are no longer than their text; a group's sample takes at most 41 bytes for
// the 32 or more of its first string's.
cStringPool::cStringPool(const char* chunk, size_t size)
    : m_Chunk(chunk),
      m_Copies(size * 3 + 4096),
      m_Strings(chunk, m_Copies, MostStrings(size)),
      m_Samples(chunk, m_Copies, size / kSampledLength + 1) {
    // The reserved words take ids 0 on in kReserved's order, which ReadName relies on to tell them
    // from names.
    bool isNew;
    for (std::string_view word : kReserved) Intern(word, true, isNew);
}


// Returns where the copy starts in m_Copies, the offset a copied span records.
size_t cStringPool::Keep(std::string_view bytes) {
    m_Work += bytes.size() / 8;
    const size_t at = m_Copies.size();
    m_Copies.append(bytes.data(), bytes.size());
    return at;
}

// The length and the bytes luaS_hash reads, which alone make the hash.
uint32_t cStringPool::GroupOf(std::string_view bytes) {
    if (bytes.size() < kSampledLength) return kNoGroup;
    const size_t length = bytes.size();
    // The length's own bytes lead the sample, so groups split by length; then come the bytes
    // luaS_hash reads, from the last back by step (length >> 5) + 1. For length 100 the step is 4,
    // taking bytes 99, 95, ..., 3, twenty-five of them.
    m_Sample.assign(reinterpret_cast<const char*>(&length), sizeof length);
    const size_t step = (length >> 5) + 1;
    for (size_t l = length; l >= step; l -= step) m_Sample += bytes[l - 1];
    m_Work += m_Sample.size() / 8 + 1;
    const uint64_t hash = cByteTable::Hash(m_Sample);
    uint32_t group = m_Samples.Find(m_Sample, hash);
    // A new sample starts a group of size zero; its id in m_Samples indexes m_GroupSizes, since
    // both grow together.
    if (group == UINT32_MAX) {
        group = m_Samples.Add(m_Sample, hash, true, Keep(m_Sample));
        m_GroupSizes.push_back(0);
    }
    ++m_GroupSizes[group];
    return group;
}

// `copy` is set when the value is not its own text in the chunk (a decoded string, a reserved
// word); else bytes must lie inside the chunk and its offset is kept. Only a new string is
// grouped, so a group's size counts distinct strings.
uint32_t cStringPool::Intern(std::string_view bytes, bool copy, bool& isNew) {
    m_Work += bytes.size() / 8 + 1;
    const uint64_t hash = cByteTable::Hash(bytes);
    uint32_t id = m_Strings.Find(bytes, hash);
    isNew = id == UINT32_MAX;
    if (isNew) {
        const uint32_t group = GroupOf(bytes);
        id = copy ? m_Strings.Add(bytes, hash, true, Keep(bytes))
                  : m_Strings.Add(bytes, hash, false, static_cast<size_t>(bytes.data() - m_Chunk));
        if (group != kNoGroup) m_GroupOf.Get(id) = group;
    }
    return id;
}

uint32_t cStringPool::Group(uint32_t id) const {
    if (m_Strings.Text(id).size() < kSampledLength) return kNoGroup;
    // Every string of sampled length got its group when first added, so this Find meets a record.
    return *m_GroupOf.Find(id);
}

namespace {

// Leading zeros add no digit, though each after the point lowers the scale. For "0.0025e3" the
// mantissa is 25, the scale -4, and the exponent raises it to -1: 25 / 10 = 2.5. More than 15
// digits, a second point, a malformed exponent or a scale past ±22 returns false, leaving the
// numeral to strtod.
bool FastDecimal(std::string_view text, double& d) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    size_t p = 0;
    bool point = false, any = false;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (c == '.') {
            if (point) return false;
            point = true;
            continue;
        }
        if (!IsDigit(c)) break;
        any = true;
        if (mantissa == 0 && c == '0') {
            if (point) --scale;
            continue;
        }
        if (++digits > 15) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        if (point) --scale;
    }
    if (!any) return false;
    if (p < text.size()) {
        if (text[p] != 'e' && text[p] != 'E') return false;
        ++p;
        bool negative = false;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
        if (p == text.size()) return false;
        int exponent = 0;
        for (; p < text.size(); ++p) {
            // An exponent past 1000 goes to strtod, which keeps the int from overflowing.
            if (!IsDigit(text[p]) || exponent > 1000) return false;
            exponent = exponent * 10 + (text[p] - '0');
        }
        scale += negative ? -exponent : exponent;
    }
    // Zero is exact at any scale.
    if (mantissa == 0) {
        d = 0;
        return true;
    }
    if (scale < -22 || scale > 22) return false;
    d = scale < 0 ? static_cast<double>(mantissa) / kTens[-scale] : static_cast<double>(mantissa) * kTens[scale];
    return true;
}

}  // namespace

bool ReadNumeral(std::string_view text, std::string& buffer, bool& isInteger, int64_t& i, double& d) {
    // l_str2int
    uint64_t a = 0;
    bool empty = true, fits = true;
    size_t p = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // Hex integers wrap modulo 2^64, as Lua's do, so any count of hex digits fits.
        for (p = 2; p < text.size() && IsHexDigit(text[p]); ++p) {
            a = a * 16 + static_cast<uint64_t>(HexValue(text[p]));
            empty = false;
        }
    } else {
        constexpr uint64_t kMaxBy10 = static_cast<uint64_t>(INT64_MAX) / 10;
        constexpr int kMaxLastDigit = static_cast<int>(static_cast<uint64_t>(INT64_MAX) % 10);
        for (; p < text.size() && IsDigit(text[p]); ++p) {
            const int digit = text[p] - '0';
            // For "9223372036854775808" the last digit finds a equal to INT64_MAX / 10 and 8 above
            // 7, so it becomes a float.
            if (a >= kMaxBy10 && (a > kMaxBy10 || digit > kMaxLastDigit)) {
                fits = false;
                break;
            }
            a = a * 10 + static_cast<uint64_t>(digit);
            empty = false;
        }
    }
    // A character the digits left unread makes it a float: "0x1.8" stops at '.', FastDecimal
    // refuses the 'x', and strtod reads 1.5.
    if (fits && !empty && p == text.size()) {
        isInteger = true;
        i = static_cast<int64_t>(a);
        return true;
    }
    // l_str2d: a numeral the lexer read holds no 'n' or 'N', and in the locale of this
    // process the C library reads it as Lua does. A decimal numeral of at most 15 significant
    // digits and a power of ten up to 22 is an exact integer times or over an exact power of
    // ten, which one rounding makes the value the C library reads.
    if (FastDecimal(text, d)) {
        isInteger = false;
        return true;
    }
    // strtod needs a terminated string, hence the copy; it must read every byte, else the numeral
    // is malformed.
    buffer.assign(text);
    char* end = nullptr;
    d = std::strtod(buffer.c_str(), &end);
    if (end == buffer.c_str() || *end != '\0') return false;
    isInteger = false;
    return true;
}

// ---- the lexer

void cLexer::SkipNewline() {
    // '\r' after '\n' or '\n' after '\r' makes one line end, as Lua's inclinenumber; two alike are
    // two.
    const int old = Current();
    ++m_P;
    if (AtNewline() && Current() != old) ++m_P;
}

// Lua's skip_sep on the bracket at hand, passing it and its signs: the count of '=' plus 2 when
// a second bracket of the same kind follows them, 1 when no '=' came, else 0.
size_t cLexer::SkipSeparator() {
    // "[==[" gives 4, "[[" 2, "[x" 1 and "[=x" 0; m_P is left on the second bracket, or on what
    // stopped the '='s.
    const int bracket = Current();
    ++m_P;
    size_t count = 0;
    while (Current() == '=') {
        ++m_P;
        ++count;
    }
    return Current() == bracket ? count + 2 : count == 0 ? 1 : 0;
}

// A long string (`token` set) or comment after its opening separator.
bool cLexer::ReadLong(size_t sep, stToken* token) {
    ++m_P;  // the second bracket
    // A line end just after the opening is not part of the value, as in Lua.
    if (AtNewline()) SkipNewline();
    const char* start = m_P;
    bool plain = true;  // the value is the text as it stands (no line end to turn into '\n')
    if (token) m_Value.clear();
    for (;;) {
        switch (Current()) {
        case -1: return false;
        case ']': {
            const char* bracket = m_P;
            // An unmatched run belongs to the value, and SkipSeparator stops on what follows its
            // '='s, which may be a ']' that tries again: with sep 2, "]=]]" keeps "]=" and closes
            // on "]]".
            if (SkipSeparator() == sep) {
                if (token) {
                    const std::string_view value = plain ? std::string_view(start, static_cast<size_t>(bracket - start))
                                                         : std::string_view(m_Value);
                    token->m_String = m_Pool.Intern(value, !plain, token->m_NewString);
                }
                ++m_P;
                return true;
            }
            if (token && !plain) m_Value.append(bracket, m_P);
            break;
        }
        case '\n': case '\r':
            if (token) {
                // Lua keeps a lone '\n' as it is, so the value stays a span of the chunk; any
                // '\r', alone or paired, becomes '\n', so from the first one the value is built in
                // m_Value.
                if (plain && (Current() == '\r' || Current(1) == '\r')) {
                    plain = false;
                    m_Value.assign(start, m_P);
                }
                if (!plain) m_Value += '\n';
            }
            SkipNewline();
            break;
        default: {
            // Up to the next character that means something here.
            const char* from = m_P;
            while (m_P < m_End && *m_P != ']' && *m_P != '\n' && *m_P != '\r') ++m_P;
            if (token && !plain) m_Value.append(from, m_P);
        }
        }
    }
}

// The value is a span of the chunk until the first backslash, when what came before is copied into
// m_Value and each later character appended. A raw line end fails, as Lua refuses an unfinished
// string.
bool cLexer::ReadString(int delimiter, stToken& token) {
    ++m_P;
    const char* start = m_P;
    bool plain = true;
    for (;;) {
        const int c = Current();
        if (c == delimiter) break;
        if (c == -1 || c == '\n' || c == '\r') return false;
        if (c != '\\') {
            if (!plain) m_Value += static_cast<char>(c);
            ++m_P;
            continue;
        }
        if (plain) {
            plain = false;
            m_Value.assign(start, m_P);
        }
        ++m_P;
        const int e = Current();
        switch (e) {
        case 'a': m_Value += '\a'; ++m_P; break;
        case 'b': m_Value += '\b'; ++m_P; break;
        case 'f': m_Value += '\f'; ++m_P; break;
        case 'n': m_Value += '\n'; ++m_P; break;
        case 'r': m_Value += '\r'; ++m_P; break;
        case 't': m_Value += '\t'; ++m_P; break;
        case 'v': m_Value += '\v'; ++m_P; break;
        case '\\': case '"': case '\'': m_Value += static_cast<char>(e); ++m_P; break;
        // A backslash before a line end keeps one '\n', a pair counting once.
        case '\n': case '\r': m_Value += '\n'; SkipNewline(); break;
        case -1: break;  // the loop meets the end and refuses it
        case 'x':
            // Exactly two hex digits, as readhexaesc takes.
            if (!IsHexDigit(Current(1)) || !IsHexDigit(Current(2))) return false;
            m_Value += static_cast<char>(HexValue(Current(1)) * 16 + HexValue(Current(2)));
            m_P += 3;
            break;
        case 'u': {
            // readutf8esc: at least one digit, and never above 0x10FFFF
            ++m_P;
            if (Current() != '{' || !IsHexDigit(Current(1))) return false;
            ++m_P;
            unsigned long r = static_cast<unsigned long>(HexValue(Current()));
            ++m_P;
            while (IsHexDigit(Current())) {
                r = (r << 4) + static_cast<unsigned long>(HexValue(Current()));
                if (r > 0x10FFFF) return false;
                ++m_P;
            }
            if (Current() != '}') return false;
            ++m_P;
            // luaO_utf8esc
            char buffer[8];
            int n = 1;
            if (r < 0x80) {
                buffer[7] = static_cast<char>(r);
            } else {
                // Six bits go into each continuation byte from the low end until the rest fits the
                // first byte: 0xE9 gives 0xA9, leaves 3 under mfb 0x1F, and the first byte is 0xC0
                // | 3, making C3 A9.
                unsigned mfb = 0x3f;
                do {
                    buffer[8 - (n++)] = static_cast<char>(0x80 | (r & 0x3f));
                    r >>= 6;
                    mfb >>= 1;
                } while (r > mfb);
                buffer[8 - n] = static_cast<char>((~mfb << 1) | r);
            }
            m_Value.append(buffer + 8 - n, static_cast<size_t>(n));
            break;
        }
        case 'z':
            ++m_P;
            // Passes every blank and line end after it, a line end pair once.
            while (IsSpace(Current())) {
                if (AtNewline())
                    SkipNewline();
                else
                    ++m_P;
            }
            break;
        default: {
            // Up to three digits, at most 255: \065 is 'A', \256 fails.
            if (!IsDigit(e)) return false;
            int r = 0;
            for (int i = 0; i < 3 && IsDigit(Current()); ++i, ++m_P) r = 10 * r + Current() - '0';
            if (r > UCHAR_MAX) return false;
            m_Value += static_cast<char>(r);
        }
        }
    }
    const std::string_view value = plain ? std::string_view(start, static_cast<size_t>(m_P - start)) : std::string_view(m_Value);
    token.m_String = m_Pool.Intern(value, !plain, token.m_NewString);
    ++m_P;
    return true;
}

// read_numeral: digits, points and exponents with their signs, then the value.
bool cLexer::ReadNumber(stToken& token) {
    // As read_numeral, it takes every hex digit and point whatever the base, so "3f" or "1..2" is
    // read whole and then fails in ReadNumeral as a malformed number does in Lua.
    const char* start = m_P;
    char exponent[2] = {'E', 'e'};
    if (Current() == '.') ++m_P;  // a numeral that begins with its point: what follows is its first digit
    const int first = Current();
    ++m_P;
    // After "0x" the exponent letters are 'p' and 'P', since 'e' is a hex digit.
    if (first == '0' && (Current() == 'x' || Current() == 'X')) {
        ++m_P;
        exponent[0] = 'P';
        exponent[1] = 'p';
    }
    for (;;) {
        const int c = Current();
        if (c == exponent[0] || c == exponent[1]) {
            ++m_P;
            if (Current() == '-' || Current() == '+') ++m_P;
        } else if (IsHexDigit(c) || c == '.') {
            ++m_P;
        } else {
            break;
        }
    }
    bool isInteger = false;
    if (!ReadNumeral(std::string_view(start, static_cast<size_t>(m_P - start)), m_Value, isInteger, token.m_Int,
                     token.m_Float))
        return false;
    token.m_Kind = isInteger ? TK_INT : TK_FLT;
    return true;
}

void cLexer::ReadName(stToken& token) {
    const char* start = m_P;
    while (IsAlnum(Current())) ++m_P;
    // A name's value is its text, so it is never copied; ids below kReservedWords are the reserved
    // words.
    token.m_String = m_Pool.Intern(std::string_view(start, static_cast<size_t>(m_P - start)), false, token.m_NewString);
    token.m_Kind = token.m_String < static_cast<uint32_t>(kReservedWords) ? TK_AND + static_cast<int>(token.m_String)
                                                                          : TK_NAME;
}

// Passes the character at hand, and `second` too when it follows, returning `pair`; else the
// character's own code.
int cLexer::Pair(int second, int pair) {
    const int c = Current();
    ++m_P;
    if (Current() == second) {
        ++m_P;
        return pair;
    }
    return c;
}

stToken cLexer::Next() {
    stToken token;
    for (;;) {
        const int c = Current();
        switch (c) {
        // TK_ERROR below stands where Lua's lexer would raise an error.
        case -1: token.m_Kind = TK_EOS; return token;
        case '\n': case '\r': SkipNewline(); continue;
        case ' ': case '\f': case '\t': case '\v': ++m_P; continue;
        case '-':
            if (Current(1) != '-') {
                ++m_P;
                token.m_Kind = '-';
                return token;
            }
            // "--[" with a long bracket runs to its close; anything else, "--[=" without a second
            // bracket too, runs to the line end.
            m_P += 2;
            if (Current() == '[') {
                const size_t sep = SkipSeparator();
                if (sep >= 2) {
                    if (!ReadLong(sep, nullptr)) {
                        token.m_Kind = TK_ERROR;
                        return token;
                    }
                    continue;
                }
            }
            while (m_P < m_End && *m_P != '\n' && *m_P != '\r') ++m_P;
            continue;
        case '[': {
            const size_t sep = SkipSeparator();
            if (sep >= 2) {
                token.m_Kind = ReadLong(sep, &token) ? TK_STRING : TK_ERROR;
            } else {
                // '[' with '='s but no second bracket is an error, as in Lua; a lone '[' is its
                // own token.
                token.m_Kind = sep == 0 ? static_cast<int>(TK_ERROR) : '[';
            }
            return token;
        }
        case '=': token.m_Kind = Pair('=', TK_EQ); return token;
        case '<':
            if (Current(1) == '<') {
                m_P += 2;
                token.m_Kind = TK_SHL;
            } else {
                token.m_Kind = Pair('=', TK_LE);
            }
            return token;
        case '>':
            if (Current(1) == '>') {
                m_P += 2;
                token.m_Kind = TK_SHR;
            } else {
                token.m_Kind = Pair('=', TK_GE);
            }
            return token;
        case '/': token.m_Kind = Pair('/', TK_IDIV); return token;
        case '~': token.m_Kind = Pair('=', TK_NE); return token;
        case ':': token.m_Kind = Pair(':', TK_DBCOLON); return token;
        case '"': case '\'':
            token.m_Kind = ReadString(c, token) ? TK_STRING : TK_ERROR;
            return token;
        case '.':
            if (Current(1) == '.') {
                if (Current(2) == '.') {
                    m_P += 3;
                    token.m_Kind = TK_DOTS;
                } else {
                    m_P += 2;
                    token.m_Kind = TK_CONCAT;
                }
                return token;
            }
            // A point before a digit starts a numeral, as ".5"; else it is the '.' token.
            if (!IsDigit(Current(1))) {
                ++m_P;
                token.m_Kind = '.';
                return token;
            }
            if (!ReadNumber(token)) token.m_Kind = TK_ERROR;
            return token;
        default:
            if (IsDigit(c)) {
                if (!ReadNumber(token)) token.m_Kind = TK_ERROR;
            } else if (IsAlpha(c)) {
                ReadName(token);
            } else {
                // Any other character is a token of its own code, for the parser to take or
                // refuse.
                ++m_P;
                token.m_Kind = c;
            }
            return token;
        }
    }
}

}  // namespace compilescan
