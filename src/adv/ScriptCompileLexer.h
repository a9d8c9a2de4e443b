// Lua 5.3's lexer (llex.c), as the compile-cost scan needs it: the same tokens, refused where
// Lua refuses them, with every name and string interned (the compiler keeps each one once, as
// a key of its table of constants) and every numeral read to the value Lua reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace compilescan {

enum eToken : int {
    TK_EOS = 256,
    TK_ERROR,  // what Lua's lexer refuses: the compile stops there
    TK_NAME,
    TK_INT,
    TK_FLT,
    TK_STRING,
    // the reserved words, in the order of kReserved
    TK_AND,
    TK_BREAK,
    TK_DO,
    TK_ELSE,
    TK_ELSEIF,
    TK_END,
    TK_FALSE,
    TK_FOR,
    TK_FUNCTION,
    TK_GOTO,
    TK_IF,
    TK_IN,
    TK_LOCAL,
    TK_NIL,
    TK_NOT,
    TK_OR,
    TK_REPEAT,
    TK_RETURN,
    TK_THEN,
    TK_TRUE,
    TK_UNTIL,
    TK_WHILE,
    TK_CONCAT,
    TK_DOTS,
    TK_EQ,
    TK_GE,
    TK_LE,
    TK_NE,
    TK_SHL,
    TK_SHR,
    TK_IDIV,
    TK_DBCOLON,
};

constexpr int kReservedWords = TK_WHILE - TK_AND + 1;

// Lua's string hash reads every byte of a string shorter than this, and a sample of the bytes
// of a longer one, so that longer strings alike in their sample share one hash whatever the
// seed (luaS_hash).
constexpr size_t kSampledLength = 32;
// Strings up to this long are interned in Lua's string table, longer ones are not.
constexpr size_t kLongestShortString = 40;

constexpr uint32_t kNoGroup = UINT32_MAX;

// Memory for the scan's large tables, which it reads at random: in huge pages where the system
// gives them, since a chunk of millions of names or numbers otherwise spends as long on page
// faults and address translation as on its own work.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* p);

template <class T>
struct cLargeAllocator {
    using value_type = T;
    cLargeAllocator() = default;
    template <class U>
    cLargeAllocator(const cLargeAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, size_t) { FreeLarge(p); }
    template <class U>
    bool operator==(const cLargeAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const cLargeAllocator<U>&) const { return false; }
};

template <class T>
using tLargeVector = std::vector<T, cLargeAllocator<T>>;

// Byte strings to ids, given in the order the strings are added.
class cByteTable {
public:
    // The id of `bytes`, or UINT32_MAX.
    uint32_t Find(std::string_view bytes, uint64_t hash);
    // Adds bytes that Find did not find, which must outlive the table; their id.
    uint32_t Add(std::string_view bytes, uint64_t hash);
    std::string_view Text(uint32_t id) const { return m_Texts[id]; }
    size_t Size() const { return m_Texts.size(); }
    // Probes made.
    uint64_t Work() const { return m_Work; }

    static uint64_t Hash(std::string_view bytes);
    // A word's hash, with the same key.
    static uint64_t Hash(uint64_t word);

private:
    // A slot holds the upper half of its string's hash and its id + 1 (0: empty).
    static uint64_t Slot(uint64_t hash, uint32_t id) { return (hash & 0xFFFFFFFF00000000ull) | (uint64_t{id} + 1); }
    void Grow();

    tLargeVector<uint64_t> m_Slots;
    tLargeVector<std::string_view> m_Texts;
    uint64_t m_Work = 0;
};

// The strings of a chunk, each kept once, with an id in the order first met; the reserved
// words take the first ids, in the order of their tokens.
class cStringPool {
public:
    cStringPool();
    cStringPool(const cStringPool&) = delete;
    cStringPool& operator=(const cStringPool&) = delete;

    // The id of the bytes, made when new (`isNew` says which). Bytes not copied must outlive
    // the pool (the chunk's text).
    uint32_t Intern(std::string_view bytes, bool copy, bool& isNew);

    size_t Size() const { return m_Strings.Size(); }
    std::string_view Text(uint32_t id) const { return m_Strings.Text(id); }
    // The strings that share Lua's hash with this one for every seed (a string of 32 bytes
    // or more alike in length and sample): its group's id, or kNoGroup for a shorter string.
    uint32_t Group(uint32_t id) const { return m_GroupOf[id]; }
    // How many strings each group holds so far.
    uint32_t GroupSize(uint32_t group) const { return m_GroupSizes[group]; }
    // What the pool did: bytes hashed and copied, and probes.
    uint64_t Work() const { return m_Work + m_Strings.Work() + m_Samples.Work(); }

private:
    std::string_view Keep(std::string_view bytes);
    uint32_t GroupOf(std::string_view bytes);

    cByteTable m_Strings;
    tLargeVector<uint32_t> m_GroupOf;
    cByteTable m_Samples;  // of each group
    std::vector<uint32_t> m_GroupSizes;
    std::vector<std::unique_ptr<char[]>> m_Blocks;  // copies of decoded strings and samples
    size_t m_BlockLeft = 0;
    char* m_BlockAt = nullptr;
    std::string m_Sample;
    uint64_t m_Work = 0;
};

struct stToken {
    int m_Kind = TK_EOS;
    uint32_t m_String = 0;  // a name's, a reserved word's or a string's id
    bool m_NewString = false;  // first met here
    int64_t m_Int = 0;
    double m_Float = 0;
};

class cLexer {
public:
    cLexer(const char* text, size_t size, cStringPool& pool) : m_P(text), m_End(text + size), m_Pool(pool) {}

    stToken Next();
    // Bytes read so far.
    size_t Read(const char* text) const { return static_cast<size_t>(m_P - text); }

private:
    int Current(size_t ahead = 0) const {
        return m_P + ahead < m_End ? static_cast<unsigned char>(m_P[ahead]) : -1;
    }
    bool AtNewline() const { return Current() == '\n' || Current() == '\r'; }
    void SkipNewline();
    size_t SkipSeparator();
    bool ReadLong(size_t sep, stToken* token);
    bool ReadString(int delimiter, stToken& token);
    bool ReadNumber(stToken& token);
    void ReadName(stToken& token);
    int Pair(int second, int pair);

    const char* m_P;
    const char* m_End;
    cStringPool& m_Pool;
    std::string m_Value;  // a string's decoded bytes, or a numeral's for the C library
};

// Lua's luaO_str2num on a numeral the lexer read: an integer when it is one that fits
// (hexadecimal ones wrap around), else a float read by the C library as Lua reads it in this
// process; false when Lua calls it malformed. `buffer` holds the text for the C library.
bool ReadNumeral(std::string_view text, std::string& buffer, bool& isInteger, int64_t& i, double& d);

}  // namespace compilescan
