#include "adv/ScriptCompileConstants.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace compilescan {

namespace {

// luaO_ceillog2
int CeilLog2(uint64_t x) {
    int l = 0;
    --x;
    while (x) {
        ++l;
        x >>= 1;
    }
    return l;
}

// l_hashfloat
unsigned HashFloat(double n) {
    int e;
    n = std::frexp(n, &e) * -static_cast<double>(INT_MIN);
    if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0)) return 0;
    const unsigned u = static_cast<unsigned>(e) + static_cast<unsigned>(static_cast<int64_t>(n));
    return u <= static_cast<unsigned>(INT_MAX) ? u : ~u;
}

// computesizes: the array part's size, from the count of integer keys by ceil(log2(key)), and
// (in `keys`, given all integer keys that may go there) how many of them go there.
uint64_t ArraySize(const uint64_t bins[], uint64_t& keys) {
    uint64_t a = 0, taken = 0, optimal = 0;
    for (uint64_t i = 0, twoToI = 1; twoToI <= (uint64_t{1} << 31) && keys > twoToI / 2; ++i, twoToI *= 2) {
        if (bins[i] > 0) {
            a += bins[i];
            if (a > twoToI / 2) {
                optimal = twoToI;
                taken = a;
            }
        }
    }
    keys = taken;
    return optimal;
}

}  // namespace

size_t cConstantTable::MainPosition(const stNumberSlot& n) const {
    // The table holds fewer than 2^32 nodes: the odd divisor fits in 32 bits.
    const uint32_t odd = static_cast<uint32_t>((m_Nodes - 1) | 1);
    switch (n.m_Kind) {
    case KEY_POINTER: return static_cast<uint32_t>(n.m_Bits) % odd;
    case KEY_INTEGER: return n.m_Bits & (m_Nodes - 1);
    default: {
        double d;
        std::memcpy(&d, &n.m_Bits, sizeof d);
        return HashFloat(d) % odd;
    }
    }
}

void cConstantTable::GrowSlots() {
    tLargeVector<stNumberSlot> slots(m_NumberSlots.empty() ? 1024 : m_NumberSlots.size() * 2);
    slots.swap(m_NumberSlots);
    const size_t mask = m_NumberSlots.size() - 1;
    m_HitSlots.clear();
    for (const stNumberSlot& slot : slots) {
        if (slot.m_Kind == 0) continue;
        size_t i = cByteTable::Hash(slot.m_Bits ^ (uint64_t{slot.m_Kind} << 61)) & mask;
        while (m_NumberSlots[i].m_Kind != 0) i = (i + 1) & mask;
        m_NumberSlots[i] = slot;
        if (slot.m_Hits) m_HitSlots.push_back(static_cast<uint32_t>(i));
        ++m_Work;
    }
}

void cConstantTable::CountNumberChains() {
    if (m_Nodes == 0 || m_NumberKeys == 0) return;
    m_Chains.assign(m_Nodes, 0);
    m_Work += m_Nodes / 16 + m_NumberSlots.size() / 4;
    uint64_t begun = 0, longest = 0;
    for (const stNumberSlot& n : m_NumberSlots) {
        if (n.m_Kind == 0 || n.m_InArray) continue;
        uint32_t& chain = m_Chains[MainPosition(n)];
        m_Steps.m_Numbers += chain;
        if (chain == 0) ++begun;
        longest = std::max<uint64_t>(longest, ++chain);
    }
    for (uint32_t i : m_HitSlots) {
        stNumberSlot& n = m_NumberSlots[i];
        if (!n.m_InArray) m_Steps.m_Numbers += uint64_t{n.m_Hits} * m_Chains[MainPosition(n)];
        n.m_Hits = 0;
    }
    m_Work += m_HitSlots.size();
    m_HitSlots.clear();
    // A key whose main position holds a key of another chain walks that chain to move it. Only
    // the first key of a main position can meet one there, and a number may be aimed at the
    // nodes of the longest chain.
    m_Steps.m_Links += begun * longest;
}

void cConstantTable::Rehash() {
    CountNumberChains();
    // rehash: every key and the new one, integer keys counted for the array part.
    const uint64_t total = m_HashKeys + m_ArrayKeys + 1;
    uint64_t integerKeys = 0;
    for (uint64_t bin : m_IntegerBins) integerKeys += bin;
    m_ArraySize = std::max(m_ArraySize, ArraySize(m_IntegerBins, integerKeys));
    m_ArrayKeys = integerKeys;
    m_HashKeys = total - integerKeys;
    m_Nodes = m_HashKeys == 0 ? 0 : uint64_t{1} << CeilLog2(m_HashKeys);
    m_Work += 40 + m_NumberSlots.size() / 4;
    for (stNumberSlot& n : m_NumberSlots)
        if (n.m_Kind == KEY_INTEGER && n.m_Bits - 1 < m_ArraySize) n.m_InArray = true;
    // The strings of a group walk each other again.
    m_Steps.m_ShortStrings += m_ShortGroupPairs;
    m_Steps.m_LongStrings += m_LongGroupPairs;
    m_Steps.m_LongBytes += m_LongGroupPairBytes;
    // Every other key lands on a node of a group's chain by chance.
    if (m_Nodes) m_Steps.m_Links += m_HashKeys * m_GroupSquares / m_Nodes;
}

void cConstantTable::NewKey(int which) {
    if (m_Nodes == 0 || m_HashKeys == m_Nodes) {
        Rehash();
        return;
    }
    ++m_HashKeys;
    if (which == -1) m_Steps.m_Links += m_GroupSquares / m_Nodes;
}

// A number is looked up some numbers later, in its turn: its slot is fetched from memory
// meanwhile, where a chunk of millions of numbers otherwise waits on every one.
void cConstantTable::Number(eKeyKind kind, uint64_t bits) {
    const uint64_t hash = cByteTable::Hash(bits ^ (uint64_t{kind} << 61));
    if (!m_NumberSlots.empty()) __builtin_prefetch(&m_NumberSlots[hash & (m_NumberSlots.size() - 1)]);
    m_Queue[m_Queued++] = {bits, hash, kind};
    if (m_Queued == kQueue) Drain();
}

void cConstantTable::Drain() {
    for (size_t q = 0; q < m_Queued; ++q) Put(m_Queue[q].m_Kind, m_Queue[q].m_Bits, m_Queue[q].m_Hash);
    m_Queued = 0;
}

void cConstantTable::Put(eKeyKind kind, uint64_t bits, uint64_t hash) {
    ++m_Work;
    if ((m_NumberKeys + 1) * 4 > m_NumberSlots.size() * 3) GrowSlots();
    const size_t mask = m_NumberSlots.size() - 1;
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        stNumberSlot& slot = m_NumberSlots[i];
        if (slot.m_Kind == 0) break;
        if (slot.m_Bits == bits && slot.m_Kind == kind) {
            // A key of the hash part is looked up along its chain (counted when the table
            // grows, with the chain as long as it is then).
            if (!slot.m_InArray && slot.m_Hits < UINT32_MAX && slot.m_Hits++ == 0)
                m_HitSlots.push_back(static_cast<uint32_t>(i));
            return;
        }
        ++m_Work;
    }
    // A new key; an integer one may go to the array part, now or when the table grows.
    const bool integer = kind == KEY_INTEGER && bits - 1 < (uint64_t{1} << 31);
    if (integer) ++m_IntegerBins[CeilLog2(bits)];
    if (integer && bits - 1 < m_ArraySize) {
        ++m_ArrayKeys;  // luaH_getint finds its slot in the array part
    } else {
        NewKey(0);
    }
    ++m_NumberKeys;
    m_NumberSlots[i] = {bits, kind, kind == KEY_INTEGER && bits - 1 < m_ArraySize, 0};
}

void cConstantTable::StringWalk(uint32_t id, bool interned) {
    const uint32_t group = m_Pool.Group(id);
    if (group == kNoGroup) return;
    const uint64_t size = m_Pool.GroupSize(group);
    const uint64_t length = m_Pool.Text(id).size();
    if (length <= kLongestShortString) {
        m_Steps.m_ShortStrings += interned ? 2 * size : size;
    } else {
        m_Steps.m_LongStrings += size;
        m_Steps.m_LongBytes += size * length;
    }
}

void cConstantTable::LexedString(uint32_t id, bool isNew) {
    ++m_Work;
    if (isNew) {
        const uint32_t group = m_Pool.Group(id);
        if (group != kNoGroup) {
            // It joined its group (the pool counted it): it walks those before it from now on.
            const uint64_t size = m_Pool.GroupSize(group);
            const uint64_t length = m_Pool.Text(id).size();
            m_GroupSquares += 2 * size - 1;
            if (length <= kLongestShortString) {
                m_ShortGroupPairs += size - 1;
            } else {
                m_LongGroupPairs += size - 1;
                m_LongGroupPairBytes += (size - 1) * length;
            }
        }
    }
    // Lua's string table, for a short string, and the table of constants.
    StringWalk(id, true);
    if (isNew) {
        Drain();  // the numbers before it are keys before it
        const uint32_t group = m_Pool.Group(id);
        // A group's later strings find their main position held by the first one.
        NewKey(group != kNoGroup && m_Pool.GroupSize(group) > 1 ? -2 : -1);
    }
}

void cConstantTable::StringConstant(uint32_t id) {
    ++m_Work;
    StringWalk(id, false);
}

void cConstantTable::IntegerConstant(int64_t i) { Number(KEY_POINTER, static_cast<uint64_t>(i)); }

void cConstantTable::FloatConstant(double d) {
    // luaV_tointeger, exactly: an integral float within the integers' range is keyed as that integer.
    if (std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        Number(KEY_INTEGER, static_cast<uint64_t>(static_cast<int64_t>(d)));
    } else {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        Number(KEY_FLOAT, bits);
    }
}

void cConstantTable::OtherConstant(int which) {
    ++m_Work;
    if (which < 0 || which >= 3 || m_Others[which]) return;
    m_Others[which] = true;
    Drain();
    NewKey(-1);
}

}  // namespace compilescan
