// Lua 5.3's lexer (llex.c), as the compile-cost scan needs it: the same tokens, refused where
// Lua refuses them, with every name and string interned (the compiler keeps each one once, as
// a key of its table of constants) and every numeral read to the value Lua reads.
#pragma once

#include <algorithm>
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

// Memory for the scan's tables: in huge pages where the system gives them, since a chunk of
// millions of names or numbers otherwise spends as long on page faults and address
// translation as on its own work. What a scan holds is counted against a budget: past it the
// allocation throws cScanMemoryExceeded, and the scan refuses the chunk.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* p, size_t bytes);
// Counts bytes taken (or, wrapped round, given back) against the budget of the scan at hand.
void ChargeLarge(size_t bytes);

struct cScanMemoryExceeded {};

// The budget of the scans on this thread (one at a time), and what they hold.
class cScanMemory {
public:
    explicit cScanMemory(size_t budget);
    ~cScanMemory();
    cScanMemory(const cScanMemory&) = delete;
    cScanMemory& operator=(const cScanMemory&) = delete;
    size_t Held() const { return m_Held; }
    size_t Peak() const { return m_Peak; }

private:
    friend void ChargeLarge(size_t bytes);
    size_t m_Budget;
    size_t m_Held = 0;
    size_t m_Peak = 0;
    cScanMemory* m_Outer;
};

// cByteTable::Hash of a word, for the templates below.
uint64_t cByteTableHash(uint64_t word);

template <class T>
struct cLargeAllocator {
    using value_type = T;
    cLargeAllocator() = default;
    template <class U>
    cLargeAllocator(const cLargeAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const cLargeAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const cLargeAllocator<U>&) const { return false; }
};

template <class T>
using tLargeVector = std::vector<T, cLargeAllocator<T>>;

// Memory the system gives as it is first touched, reserved at once for the most a chunk can
// need and counted against the scan's budget as it is used: an array that grows by one at a
// time never moves (nor holds its old copy while it grows).
void* ReserveLarge(size_t bytes);
void ReleaseLarge(void* p, size_t bytes);

template <class T>
class tReservedArray {
public:
    explicit tReservedArray(size_t most) : m_Most(most), m_Data(static_cast<T*>(ReserveLarge(most * sizeof(T)))) {}
    ~tReservedArray() {
        ChargeLarge(0 - m_Charged);
        ReleaseLarge(m_Data, m_Most * sizeof(T));
    }
    tReservedArray(const tReservedArray&) = delete;
    tReservedArray& operator=(const tReservedArray&) = delete;
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    void push_back(const T& value) {
        Grow(m_Size + 1);
        m_Data[m_Size++] = value;
    }
    // Appends `n` elements.
    void append(const T* values, size_t n) {
        Grow(m_Size + n);
        std::copy(values, values + n, m_Data + m_Size);
        m_Size += n;
    }
    // Grows to `size`, the new elements `value`.
    void resize(size_t size, const T& value = T()) {
        Grow(size);
        for (; m_Size < size; ++m_Size) m_Data[m_Size] = value;
    }

private:
    void Grow(size_t size) {
        if (size > m_Most) throw cScanMemoryExceeded();
        constexpr size_t kStep = size_t{1} << 16;
        const size_t bytes = size * sizeof(T);
        if (bytes > m_Charged) {
            const size_t charge = (bytes - m_Charged + kStep - 1) / kStep * kStep;
            ChargeLarge(charge);
            m_Charged += charge;
        }
    }
    size_t m_Most;
    T* m_Data;
    size_t m_Size = 0;
    size_t m_Charged = 0;
};

// Records by a key of 32 bits (any but UINT32_MAX), in a table of open addressing that
// grows: the scan's records of the few names, chains and strings that need one.
template <class T>
class tKeyedRecords {
public:
    const T* Find(uint32_t key) const {
        if (m_Slots.empty()) return nullptr;
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Start(key) & mask; m_Slots[i].m_Key != kNoKey; i = (i + 1) & mask)
            if (m_Slots[i].m_Key == key) return &m_Slots[i].m_Value;
        return nullptr;
    }
    T* Find(uint32_t key) { return const_cast<T*>(static_cast<const tKeyedRecords*>(this)->Find(key)); }
    // The key's record, made (as T()) when it has none.
    T& Get(uint32_t key) {
        if ((m_Count + 1) * 2 > m_Slots.size()) Grow();
        const size_t mask = m_Slots.size() - 1;
        size_t i = Start(key) & mask;
        for (; m_Slots[i].m_Key != kNoKey; i = (i + 1) & mask)
            if (m_Slots[i].m_Key == key) return m_Slots[i].m_Value;
        ++m_Count;
        m_Slots[i].m_Key = key;
        return m_Slots[i].m_Value;
    }
    // Every record gone, the room kept.
    void Clear() {
        m_Work += m_Slots.size() / 16;
        std::fill(m_Slots.begin(), m_Slots.end(), stSlot());
        m_Count = 0;
    }
    // What growing and clearing cost (a lookup is one step of its caller's).
    uint64_t Work() const { return m_Work; }

private:
    static constexpr uint32_t kNoKey = UINT32_MAX;
    struct stSlot {
        uint32_t m_Key = kNoKey;
        T m_Value{};
    };
    static uint64_t Start(uint32_t key) { return cByteTableHash(key); }
    void Grow() {
        tLargeVector<stSlot> old(std::max<size_t>(64, m_Slots.size() * 2));
        old.swap(m_Slots);
        m_Work += old.size();
        const size_t mask = m_Slots.size() - 1;
        for (const stSlot& slot : old) {
            if (slot.m_Key == kNoKey) continue;
            size_t i = Start(slot.m_Key) & mask;
            while (m_Slots[i].m_Key != kNoKey) i = (i + 1) & mask;
            m_Slots[i] = slot;
        }
    }
    tLargeVector<stSlot> m_Slots;
    size_t m_Count = 0;
    uint64_t m_Work = 0;
};

// Byte strings to ids, given in the order the strings are added. A string is kept as where it
// lies: in the chunk, or in the pool's copies.
class cByteTable {
public:
    cByteTable(const char* chunk, const tReservedArray<char>& copies, size_t most)
        : m_Chunk(chunk), m_Copies(copies), m_Spans(most) {}
    // The id of `bytes`, or UINT32_MAX.
    uint32_t Find(std::string_view bytes, uint64_t hash);
    // Adds bytes that Find did not find, at `at` in the chunk or in the copies; their id.
    uint32_t Add(std::string_view bytes, uint64_t hash, bool copied, size_t at);
    std::string_view Text(uint32_t id) const;
    size_t Size() const { return m_Spans.size(); }
    // Probes made.
    uint64_t Work() const { return m_Work; }

    static uint64_t Hash(std::string_view bytes);
    // A word's hash, with the same key.
    static uint64_t Hash(uint64_t word);
    // Strings a table holds at most.
    static constexpr uint32_t kMostStrings = (1u << 24) - 2;
    size_t Bytes() const { return m_Slots.capacity() * sizeof(uint32_t); }

private:
    // A slot holds 8 bits of its string's hash and its id + 1 (0: empty).
    static uint32_t Slot(uint64_t hash, uint32_t id) { return static_cast<uint32_t>(hash >> 56) << 24 | (id + 1); }
    void Grow();

    const char* m_Chunk;
    const tReservedArray<char>& m_Copies;
    tLargeVector<uint32_t> m_Slots;
    // Where each string lies: bit 63 set for the copies, its place in the next 39 bits, its
    // length in the low 24 (all ones for a longer string, whose length m_Longer holds).
    tReservedArray<uint64_t> m_Spans;
    tLargeVector<std::pair<uint32_t, size_t>> m_Longer;
    uint64_t m_Work = 0;
};

// The strings of a chunk, each kept once, with an id in the order first met; the reserved
// words take the first ids, in the order of their tokens.
class cStringPool {
public:
    // Of a chunk of `size` bytes at `chunk`.
    cStringPool(const char* chunk, size_t size);
    // Strings a chunk of `size` bytes can hold at most: each takes two bytes or more of the
    // text but the last, and the scan makes some.
    static size_t MostStrings(size_t size) { return size / 2 + 64; }
    cStringPool(const cStringPool&) = delete;
    cStringPool& operator=(const cStringPool&) = delete;

    // The id of the bytes, made when new (`isNew` says which). Bytes not copied lie in the
    // chunk.
    uint32_t Intern(std::string_view bytes, bool copy, bool& isNew);

    size_t Size() const { return m_Strings.Size(); }
    std::string_view Text(uint32_t id) const { return m_Strings.Text(id); }
    // The strings that share Lua's hash with this one for every seed (a string of 32 bytes
    // or more alike in length and sample): its group's id, or kNoGroup for a shorter string.
    uint32_t Group(uint32_t id) const;
    // How many strings each group holds so far.
    uint32_t GroupSize(uint32_t group) const { return m_GroupSizes[group]; }
    // What the pool did: bytes hashed and copied, and probes.
    uint64_t Work() const { return m_Work + m_Strings.Work() + m_Samples.Work() + m_GroupOf.Work(); }

private:
    size_t Keep(std::string_view bytes);
    uint32_t GroupOf(std::string_view bytes);

    const char* m_Chunk;
    tReservedArray<char> m_Copies;  // of decoded strings and samples
    cByteTable m_Strings;
    // The groups of the strings that have one (32 bytes or more), by id.
    tKeyedRecords<uint32_t> m_GroupOf;
    cByteTable m_Samples;  // of each group
    tLargeVector<uint32_t> m_GroupSizes;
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
