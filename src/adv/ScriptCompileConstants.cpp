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

// l_hashfloat. frexp's mantissa times 2^31 is, for a normal number, the top 31 bits of its
// significand with their sign, read from its bits; frexp is left the rest.
unsigned HashFloat(double n) {
    uint64_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7FF;
    int e;
    int64_t ni;
    if (exponent != 0 && exponent != 0x7FF) {
        e = static_cast<int>(exponent) - 1022;
        const int64_t top = static_cast<int64_t>(((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52)) >> 22);
        ni = bits >> 63 ? -top : top;
    } else {
        n = std::frexp(n, &e) * -static_cast<double>(INT_MIN);
        if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0)) return 0;
        ni = static_cast<int64_t>(n);
    }
    const unsigned u = static_cast<unsigned>(e) + static_cast<unsigned>(ni);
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

int DistanceBin(uint64_t lines) {
    int bin = 0;
    while (bin < kDistanceBins - 1 && lines >= kCompileDistanceBounds[bin]) ++bin;
    return bin;
}

// Lines of 64 bytes a string's object takes (a header of 24 bytes, its bytes and a zero).
uint64_t StringLines(uint64_t length) { return (length + 24 + 64) / 64; }

// Nodes of 32 bytes this close in the node array are fetched ahead of a walk, and strides of
// up to a page.
constexpr uint32_t kNearNodes = 4;
constexpr uint32_t kStrideNodes = 128;
// Pages of 4 KB the processor keeps translated (its second-level TLB, with room to spare).
constexpr uint64_t kTranslatedPages = 2048;
// Lines a new key touches (its main position, its string's object and string table slot),
// and a lookup.
constexpr uint64_t kNewKeyLines = 3;
constexpr uint64_t kLookupLines = 1;

}  // namespace

// ---- keys

uint32_t cConstantTable::MainPosition(uint32_t ref) const {
    const uint32_t size = static_cast<uint32_t>(m_Nodes.size());
    const uint32_t mask = size - 1, odd = mask | 1;
    if (!(ref & kNumberRef)) {
        // A random hash of the run stands in for the seeded one, the same for a group's strings.
        const uint64_t word = ref & kGroupRef ? (uint64_t{1} << 40) + m_Pool.Group(ref & kIndex) : ref;
        return static_cast<uint32_t>(cByteTable::Hash(word)) & mask;
    }
    const stNumber& n = m_Numbers[ref & kIndex];
    switch (n.m_Kind) {
    case KEY_POINTER: return static_cast<uint32_t>(n.m_Bits) % odd;
    case KEY_INTEGER: return static_cast<uint32_t>(n.m_Bits) & mask;
    case KEY_FLOAT: {
        double d;
        std::memcpy(&d, &n.m_Bits, sizeof d);
        return HashFloat(d) % odd;
    }
    default:
        // true and false by their value; nil as the table itself, a pointer of its own.
        if (n.m_Bits < 2) return static_cast<uint32_t>(1 - n.m_Bits) & mask;
        return static_cast<uint32_t>(cByteTable::Hash(uint64_t{3} << 40)) % odd;
    }
}

uint32_t cConstantTable::ArrayIndex(uint32_t ref) const {
    if (!(ref & kNumberRef)) return 0;
    const stNumber& n = m_Numbers[ref & kIndex];
    return n.m_Kind == KEY_INTEGER && n.m_Bits - 1 < (uint64_t{1} << 31) ? static_cast<uint32_t>(n.m_Bits) : 0;
}

// luaH_get of a key of the table: in the array part, at once; in the hash part, its chain from
// the head to it (the newest keys first, after the head).
void cConstantTable::Lookup(uint32_t ref) {
    ++m_Work;
    m_FarClock += kLookupLines;
    const uint32_t place = PlaceOf(ref);
    if (place == 0) return;
    const uint32_t head = MainPosition(ref);
    const stNode& first = m_Nodes[head];
    if (first.m_Key == ref) return;
    Walk(head, first.m_Place - place + 1);
}

// luaH_set of a key not in the table: the walk of its main position's chain, then
// luaH_newkey.
void cConstantTable::NewKey(uint32_t ref) {
    ++m_Work;
    m_FarClock += kNewKeyLines;
    ++m_Steps.m_NewKeys[DistanceBin(m_Nodes.size() / 2)];
    if (m_Nodes.empty()) {
        Rehash(ref);
        return;
    }
    const uint32_t mp = MainPosition(ref);
    const stNode other = m_Nodes[mp];
    if (other.m_Key == kEmptyNode) {
        m_Nodes[mp] = {ref, 1};
        Place(ref) = 1;
        ++m_HashKeys;
        return;
    }
    const uint32_t othersMp = MainPosition(other.m_Key);
    if (othersMp == mp) {
        // Its own chain, whole; the new key goes to a free node, right after the head.
        const uint32_t length = other.m_Place;
        Walk(mp, length - 1);
        const uint32_t free = FreePosition();
        if (free == kNoNode) {
            Rehash(ref);
            return;
        }
        m_Nodes[free] = {ref, length + 1};
        m_Nodes[mp].m_Place = length + 1;
        Place(ref) = length + 1;
        ++m_HashKeys;
        Joined(mp, length + 1, free);
        return;
    }
    // A key of another chain holds its main position: the lookup walks that chain from it to
    // its end, and moving it walks the chain from its head to the key before it.
    const uint32_t length = m_Nodes[othersMp].m_Place;
    const uint32_t place = other.m_Place;
    Walk(othersMp, place - 2);
    const uint32_t free = FreePosition();
    if (free == kNoNode) {
        Rehash(ref);
        return;
    }
    Walk(othersMp, length - place + 1);
    m_Nodes[free] = other;
    m_Nodes[mp] = {ref, 1};
    Place(ref) = 1;
    ++m_HashKeys;
    Moved(othersMp, length, place, free);
}

// getfreepos: lastfree only ever goes down, so the table's growth pays for it.
uint32_t cConstantTable::FreePosition() {
    while (m_LastFree > 0) {
        --m_LastFree;
        if (m_Nodes[m_LastFree].m_Key == kEmptyNode) return m_LastFree;
    }
    return kNoNode;
}

// rehash and luaH_resize: the sizes from every key and the new one, then every key of the old
// node array put in anew from the last node down, and the new key.
void cConstantTable::Rehash(uint32_t ref) {
    const uint64_t total = m_HashKeys + m_ArrayKeys + 1;
    uint64_t integerKeys = 0;
    for (uint64_t bin : m_IntegerBins) integerKeys += bin;
    m_ArraySize = std::max(m_ArraySize, ArraySize(m_IntegerBins, integerKeys));
    m_ArrayKeys = integerKeys;
    const uint64_t hashKeys = total - integerKeys;
    tLargeVector<stNode> old;
    old.swap(m_Nodes);
    m_Nodes.assign(hashKeys == 0 ? 0 : size_t{1} << CeilLog2(hashKeys), stNode{kEmptyNode, 0});
    m_LastFree = static_cast<uint32_t>(m_Nodes.size());
    m_HashKeys = 0;
    m_Chains.Clear();
    m_FarLinks = 0;
    m_Work += 40 + old.size() / 4 + m_Nodes.size() / 16;
    constexpr size_t kAhead = 8;
    for (size_t j = old.size(); j-- > 0;) {
        // The node a key some way down will go to is fetched meanwhile.
        if (j >= kAhead && old[j - kAhead].m_Key != kEmptyNode && !m_Nodes.empty())
            __builtin_prefetch(&m_Nodes[MainPosition(old[j - kAhead].m_Key)]);
        const uint32_t key = old[j].m_Key;
        if (key == kEmptyNode) continue;
        const uint32_t a = ArrayIndex(key);
        if (a == 0 || a > m_ArraySize)
            NewKey(key);
        else
            Place(key) = 0;
    }
    const uint32_t a = ArrayIndex(ref);
    if (a == 0 || a > m_ArraySize) NewKey(ref);
}

// ---- the cost of walks

void cConstantTable::FarSteps(uint64_t steps, uint64_t distance, uint64_t pages) {
    if (steps == 0) return;
    m_Steps.m_Far[DistanceBin(distance)] += steps;
    if (std::min(distance, pages) > kTranslatedPages) m_Steps.m_FarPages += steps;
}

// What a walk goes over: its own links apart and, at most, as many far steps as all walks
// made since its last (no more than all chains' links apart hold); the nodes of the table's
// chains lie in the part of the node array its free nodes were taken from, apart from heads.
uint64_t cConstantTable::Distance(uint64_t far, uint64_t lastWalk) const {
    const uint64_t others = m_FarLinks + m_GroupFarLinks - std::min<uint64_t>(far, m_FarLinks + m_GroupFarLinks);
    const uint64_t lines = far + std::min<uint64_t>(m_FarClock - lastWalk, others);
    const uint64_t taken = (m_Nodes.size() - m_LastFree) / 2 + m_GroupFarLinks + 1;
    return std::min(lines, taken);
}

// A key joined the chain at `node`, after its head: its link to the key that joined before is
// near when that one lies just after it (as keys that take free nodes one after another do),
// or as far after it as the one before that lay after that one (a stride the processor
// follows, as chains that take free nodes in turn make).
void cConstantTable::Joined(uint32_t head, uint32_t length, uint32_t node) {
    if (length < kTrackedChain) return;
    stChain* chain = length == kTrackedChain ? nullptr : m_Chains.Find(head);
    if (!chain) {
        // Followed from here on: its links so far counted apart.
        chain = &m_Chains.Get(head);
        chain->m_LastWalk = m_FarClock;
        chain->m_Far = length - 1;
        m_FarLinks += length - 1;
    } else {
        const uint32_t gap = node < chain->m_Newest ? chain->m_Newest - node : UINT32_MAX;
        if (gap > kNearNodes && (gap != chain->m_Gap || gap > kStrideNodes)) {
            ++chain->m_Far;
            ++m_FarLinks;
        }
        chain->m_Gap = gap;
    }
    chain->m_Newest = node;
}

// The chain's key at `place` moved to a free node: its links to the keys before and after it
// are apart now, but for the link to the key before it in the walk when that one moved last,
// to the node just after (keys moved one after another in their chain's order, as keys aimed
// at a chain's nodes in turn move them, stay together).
void cConstantTable::Moved(uint32_t head, uint32_t length, uint32_t place, uint32_t to) {
    if (length < kTrackedChain) return;
    stChain* chain = m_Chains.Find(head);
    if (!chain) return;
    const bool together = place == chain->m_MovedPlace + 1 && to < chain->m_MovedTo && chain->m_MovedTo - to <= kNearNodes;
    const uint32_t added = std::min<uint32_t>(together ? 0 : 2, length - 1 - chain->m_Far);
    chain->m_Far += added;
    m_FarLinks += added;
    chain->m_MovedPlace = place;
    chain->m_MovedTo = to;
    if (place == length) chain->m_Newest = to;
}

// `steps` nodes of the chain headed at `head` passed: the share of its links apart waits on
// memory, as far as what the walk and those since its chain's last one go over.
void cConstantTable::Walk(uint32_t head, uint64_t steps) {
    if (steps == 0) return;
    ++m_Work;
    const uint32_t length = m_Nodes[head].m_Place;
    stChain* chain = length >= kTrackedChain ? m_Chains.Find(head) : nullptr;
    if (!chain) {
        // A short chain: its nodes are anywhere in the table.
        m_Steps.m_ShortSteps[DistanceBin(m_Nodes.size() / 2)] += steps;
        m_FarClock += steps;
        return;
    }
    const uint64_t far = steps * chain->m_Far / (length - 1);
    m_Steps.m_Near += steps - far;
    FarSteps(far, Distance(chain->m_Far, chain->m_LastWalk), TakenPages());
    m_FarClock += far;
    chain->m_LastWalk = m_FarClock;
}

// ---- Lua's string table

// luaS_newlstr of a string of a group: a short one walks the others of its group in its chain
// of Lua's string table (all of them when it is new, half on average when the state holds it,
// since the string table's growth turns its chains round), comparing their bytes; each string
// made lies after those made before it, its group's next to it only when made right after.
void cConstantTable::InternWalk(uint32_t id, bool isNew) {
    const uint32_t group = m_Pool.Group(id);
    const uint64_t length = m_Pool.Text(id).size();
    const bool made = isNew || length > kLongestShortString;
    if (group != kNoGroup && made) {
        if (group >= m_GroupWalks.size()) m_GroupWalks.resize(group + 1);
        if (isNew && m_Pool.GroupSize(group) > 1 && m_LastNewGroup != group) {
            ++m_GroupWalks[group].m_Far;
            ++m_GroupFarLinks;
        }
    }
    if (made) m_LastNewGroup = group;
    if (group == kNoGroup || length > kLongestShortString) return;
    const uint64_t size = m_Pool.GroupSize(group);
    const uint64_t steps = isNew ? size - 1 : size / 2;
    if (steps == 0) return;
    stGroupWalk& walk = m_GroupWalks[group];
    const uint64_t far = steps * std::min<uint64_t>(walk.m_Far, size - 1) / (size - 1);
    m_Steps.m_Near += steps - far;
    const uint64_t lines = Distance(walk.m_Far, walk.m_LastWalk);
    FarSteps(far, lines, 0);
    m_Steps.m_Bytes[DistanceBin(lines)] += steps * length;
    m_FarClock += far;
    walk.m_LastWalk = m_FarClock;
}

void cConstantTable::LexedString(uint32_t id, bool isNew) {
    ++m_Work;
    if (id >= m_StringPlace.size()) m_StringPlace.resize(id + 1, 0);
    InternWalk(id, isNew);
    Drain();  // the numbers before it are keys before it
    const uint64_t before = m_Steps.Steps();
    if (m_StringPlace[id] == 0)
        NewKey(StringRef(id));
    else
        Lookup(StringRef(id));
    // A long string is a new object each time the lexer meets it, compared with each key of
    // its chain by its length and bytes.
    LongCompared(id, m_Steps.Steps() - before);
}

// Long strings compared in a walk: each one read where it lies, next to the one compared
// before when they were made one after another, and its bytes.
void cConstantTable::LongCompared(uint32_t id, uint64_t compared) {
    const uint64_t length = m_Pool.Text(id).size();
    if (length <= kLongestShortString || compared == 0) return;
    const uint32_t group = m_Pool.Group(id);
    const uint64_t members = group == kNoGroup ? 1 : m_Pool.GroupSize(group);
    uint64_t far = compared;
    uint64_t lines = members * StringLines(length);
    if (group != kNoGroup && members > 1) {
        stGroupWalk& walk = m_GroupWalks[group];
        far = compared * std::min<uint64_t>(walk.m_Far, members - 1) / (members - 1);
        lines = std::min(lines, Distance(walk.m_Far, walk.m_LastWalk) * StringLines(length));
        m_FarClock += far;
        walk.m_LastWalk = m_FarClock;
    }
    const int bin = DistanceBin(lines);
    m_Steps.m_StringsRead[0] += compared - far;
    m_Steps.m_StringsRead[bin] += far;
    m_Steps.m_Bytes[0] += (compared - far) * length;
    m_Steps.m_Bytes[bin] += far * length;
}

void cConstantTable::StringConstant(uint32_t id) {
    ++m_Work;
    if (id >= m_StringPlace.size()) return;  // every constant string was met by the lexer first
    Drain();
    const uint64_t before = m_Steps.Steps();
    Lookup(StringRef(id));
    // The constant is the key's own object: the others of its chain are compared by bytes.
    LongCompared(id, m_Steps.Steps() - before);
}

// ---- numbers

// The numbers are put in anew in the order they were made, reading their records in turn.
void cConstantTable::GrowSlots() {
    const size_t size = m_NumberSlots.empty() ? 1024 : m_NumberSlots.size() * 2;
    {
        tLargeVector<uint32_t> none;
        m_NumberSlots.swap(none);
    }
    m_NumberSlots.assign(size, 0);
    const size_t mask = size - 1;
    for (uint32_t index = 0; index < m_Numbers.size(); ++index) {
        const stNumber& n = m_Numbers[index];
        if (n.m_Kind == KEY_OTHER) continue;
        const uint64_t hash = cByteTable::Hash(n.m_Bits ^ (uint64_t{n.m_Kind} << 61));
        size_t i = hash & mask;
        while (m_NumberSlots[i] != 0) i = (i + 1) & mask;
        m_NumberSlots[i] = NumberSlot(hash, index);
        ++m_Work;
    }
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
    if ((m_Numbers.size() + 1) * 4 > m_NumberSlots.size() * 3) GrowSlots();
    const size_t mask = m_NumberSlots.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(hash >> 56);
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const uint32_t slot = m_NumberSlots[i];
        if (slot == 0) break;
        if (slot >> 24 == tag) {
            const uint32_t index = (slot & 0xFFFFFF) - 1;
            const stNumber& n = m_Numbers[index];
            if (n.m_Bits == bits && n.m_Kind == kind) {
                Lookup(index | kNumberRef);
                return;
            }
        }
        if ((i & 15) == 15) ++m_Work;  // a probe is one more line of 16 slots
    }
    if (m_Numbers.size() >= kMostNumbers) throw cScanMemoryExceeded();
    const uint32_t ref = static_cast<uint32_t>(m_Numbers.size()) | kNumberRef;
    m_Numbers.push_back({bits, 0, kind});
    m_NumberSlots[i] = NumberSlot(hash, ref & kIndex);
    // A new key; an integer one may go to the array part, now or when the table grows.
    const uint32_t a = ArrayIndex(ref);
    if (a) ++m_IntegerBins[CeilLog2(a)];
    if (a && a <= m_ArraySize)
        ++m_ArrayKeys;  // luaH_getint finds its slot in the array part
    else
        NewKey(ref);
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
    if (which < 0 || which >= 3) return;
    Drain();
    if (m_Others[which]) {
        Lookup(m_Others[which] - 1);
        return;
    }
    const uint32_t ref = static_cast<uint32_t>(m_Numbers.size()) | kNumberRef;
    m_Numbers.push_back({static_cast<uint64_t>(which), 0, KEY_OTHER});
    m_Others[which] = ref + 1;
    NewKey(ref);
}

}  // namespace compilescan
