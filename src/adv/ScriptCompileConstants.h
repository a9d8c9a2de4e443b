// The compiler's table of constants as the compile-cost scan follows it. Lua 5.3 keeps one
// table for a whole chunk (the scanner's table of lparser.c) whose keys are every name and
// string the lexer meets and every constant the code generator makes, and looks one up at
// each of them. Keys that Lua hashes alike share one chain, which every lookup walks and
// every growth of the table builds anew, so a chunk of such keys costs the square of their
// number.
//
// The table is followed node by node as ltable.c places its keys: the array part sized by
// computesizes, the node array filled from its main positions and, where one is taken, from
// the free node below `lastfree`; a key whose main position holds a key of another chain moves
// that key to the free node (walking that chain to relink it); a growth puts every key in
// anew, from the last node down. Numbers hash without a seed, so their main positions are
// Lua's own (an integer constant is a light userdata hashed by its low 32 bits, an integral
// float the integer it equals, any other float by l_hashfloat); strings hash with a seed of
// the state, so a random hash of the run stands in for each, one for all the strings of 32
// bytes or more that agree in the bytes Lua samples (those share a hash whatever the seed).
// Where each key sits in its chain follows from the order keys joined it (a new key goes
// right after its chain's head), so no walk is followed step by step and the scan stays
// linear.
//
// A step of a walk costs little when its node lies next to the one before (the processor
// fetches ahead), and a wait on memory when it lies apart: the wait grows with what the walk
// and the walks between two of its own keep going over (its reuse distance), from the
// processor's caches out to memory. Each walk's steps are told apart so, and weighed by the
// reuse distance of its chain; Lua's string table, whose chains the strings of 32 to 40 bytes
// alike in their samples share, is followed the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "adv/ScriptCompileCost.h"
#include "adv/ScriptCompileLexer.h"

namespace compilescan {

// Steps of walks of hash chains past a lookup's first node: to a node next to the one before
// (near) or apart from it (far), the far ones by the reuse distance of their walk
// (kCompileDistanceBounds).
constexpr int kDistanceBins = kCompileDistanceBins;

struct stConstantSteps {
    uint64_t m_Near = 0;
    uint64_t m_Far[kDistanceBins] = {};
    uint64_t m_FarPages = 0;  // of them, those whose walks go over more pages than the processor translates at once
    // Strings longer than 40 bytes compared (each one's header read where it lies), and the
    // bytes those comparisons and those of Lua's string table may read, by the reuse distance of
    // the strings read.
    uint64_t m_StringsRead[kDistanceBins] = {};
    uint64_t m_Bytes[kDistanceBins] = {};
    // Keys made, by the size of the node array they were made in (in lines, as distances are):
    // a new key's node, string and slot of Lua's string table lie anywhere in memory. And the
    // steps of walks of chains shorter than kTrackedChain, by the same: as many as the text's
    // lookups at most, they are what any key's lookup may cost.
    uint64_t m_NewKeys[kDistanceBins] = {};
    uint64_t m_ShortSteps[kDistanceBins] = {};
    uint64_t Steps() const {
        uint64_t s = m_Near;
        for (uint64_t f : m_Far) s += f;
        return s;
    }
};

class cConstantTable {
public:
    // Of a chunk of `size` bytes: each number takes a byte or more of its text and one apart
    // from the next, and each group's first string 32.
    cConstantTable(const cStringPool& pool, size_t size)
        : m_Pool(pool),
          m_StringPlace(cStringPool::MostStrings(size)),
          m_Numbers(size / 2 + 16),
          m_GroupWalks(size / kSampledLength + 1) {}
    cConstantTable(const cConstantTable&) = delete;
    cConstantTable& operator=(const cConstantTable&) = delete;

    // A name, reserved word or string the lexer read (luaX_newstring): Lua's string table's
    // lookup of it (`isNew`: the first time it is met), then the table's.
    void LexedString(uint32_t id, bool isNew);
    // Fetches, ahead of the lexer's lookup of a string, the node a new one would take.
    void Prefetch(uint32_t nextId) const {
        if (!m_Nodes.empty()) __builtin_prefetch(&m_Nodes[MainPosition(nextId)]);
    }
    // A string made a constant (luaK_stringK).
    void StringConstant(uint32_t id);
    // Number constants: an integer (luaK_intK), a float (luaK_numberK).
    void IntegerConstant(int64_t i);
    void FloatConstant(double d);
    // true (0), false (1) and nil (2) constants.
    void OtherConstant(int which);
    // Looks up the numbers met and not yet looked up (the scan's end calls it).
    void Finish() { Drain(); }

    const stConstantSteps& Steps() const { return m_Steps; }
    // What following the table cost the scan itself.
    uint64_t Work() const { return m_Work + m_Chains.Work(); }
    // Number keys made.
    uint64_t NumberKeys() const { return m_Numbers.size(); }

private:
    // What Lua hashes a number key by: a light userdata for an integer constant, an integer for
    // an integral float, else the float; true, false and nil (the table itself).
    enum eKeyKind : uint8_t { KEY_POINTER = 1, KEY_INTEGER, KEY_FLOAT, KEY_OTHER };
    // A key is named by its string's id (with kGroupRef for a string of a group), or
    // kNumberRef with its number's index.
    static constexpr uint32_t kNumberRef = 0x80000000u;
    static constexpr uint32_t kGroupRef = 0x40000000u;
    static constexpr uint32_t kIndex = 0x3FFFFFFFu;
    static constexpr uint32_t kEmptyNode = UINT32_MAX;
    static constexpr uint32_t kNoNode = UINT32_MAX;
    struct stNumber {
        uint64_t m_Bits;
        // In the hash part: 1 at its main position (its node holds its chain's length), else
        // its place in the order its chain was joined (2 the first after the head). 0: in the
        // array part.
        uint32_t m_Place;
        eKeyKind m_Kind;
    };
    // A chain of kTrackedChain keys or more: its links between nodes apart, the node of its
    // newest key and how far that lies from the one before, the place and new node of the key
    // it moved last, and when it was last walked (in far steps of all walks).
    struct stChain {
        uint32_t m_Far;
        uint32_t m_Newest;
        uint32_t m_Gap;
        uint32_t m_MovedPlace;
        uint32_t m_MovedTo;
        uint64_t m_LastWalk;
    };
    static constexpr uint32_t kTrackedChain = 8;

    // Numbers are looked up some numbers after they are met, their slots fetched meanwhile.
    void Number(eKeyKind kind, uint64_t bits);
    void Drain();
    void Put(eKeyKind kind, uint64_t bits, uint64_t hash);
    void GrowSlots();

    uint32_t& Place(uint32_t ref) { return ref & kNumberRef ? m_Numbers[ref & kIndex].m_Place : m_StringPlace[ref & kIndex]; }
    uint32_t PlaceOf(uint32_t ref) const {
        return ref & kNumberRef ? m_Numbers[ref & kIndex].m_Place : m_StringPlace[ref & kIndex];
    }
    uint32_t StringRef(uint32_t id) const {
        return m_Pool.Text(id).size() >= kSampledLength ? id | kGroupRef : id;
    }
    uint32_t MainPosition(uint32_t ref) const;
    // The array part's index of an integer key that may go there, else 0.
    uint32_t ArrayIndex(uint32_t ref) const;
    // luaH_set of a key: its lookup, and a new key's place in the table.
    void Set(uint32_t ref);
    void Lookup(uint32_t ref);
    void NewKey(uint32_t ref);
    uint32_t FreePosition();
    void Rehash(uint32_t ref);
    // The steps of a walk of the chain headed at `head`.
    void Walk(uint32_t head, uint64_t steps);
    void Joined(uint32_t head, uint32_t length, uint32_t node);
    void Moved(uint32_t head, uint32_t length, uint32_t place, uint32_t to);
    // Lua's string table's walk for a string of a group (luaS_newlstr).
    void InternWalk(uint32_t id, bool isNew);
    void LongCompared(uint32_t id, uint64_t compared);
    void FarSteps(uint64_t steps, uint64_t distance, uint64_t pages);
    // The reuse distance of a walk of a chain with `far` links apart, last walked at `lastWalk`.
    uint64_t Distance(uint64_t far, uint64_t lastWalk) const;
    // Pages of the node array that keys' chains took their free nodes from.
    uint64_t TakenPages() const { return (m_Nodes.size() - m_LastFree) / 128 + 1; }

    const cStringPool& m_Pool;
    stConstantSteps m_Steps;
    uint64_t m_Work = 0;

    // The table: its node array (each node's key, or kEmptyNode, and the key's place, its
    // chain's length for a head), Lua's lastfree, the array part.
    struct stNode {
        uint32_t m_Key;
        uint32_t m_Place;
    };
    tLargeVector<stNode> m_Nodes;
    uint32_t m_LastFree = 0;
    uint64_t m_HashKeys = 0;
    uint64_t m_ArraySize = 0;
    uint64_t m_ArrayKeys = 0;
    // Integer keys that may go to the array part, by ceil(log2(key)).
    uint64_t m_IntegerBins[33] = {};
    // Each string's place (m_Place), by id: 0 for a string not yet a key.
    tReservedArray<uint32_t> m_StringPlace;
    tReservedArray<stNumber> m_Numbers;
    // By a hash of ours: 8 bits of it and the number's index + 1 (0: empty).
    tLargeVector<uint32_t> m_NumberSlots;
    static constexpr uint32_t kMostNumbers = (1u << 24) - 2;
    static uint32_t NumberSlot(uint64_t hash, uint32_t index) { return static_cast<uint32_t>(hash >> 56) << 24 | (index + 1); }
    static constexpr size_t kQueue = 16;
    struct stQueued {
        uint64_t m_Bits;
        uint64_t m_Hash;
        eKeyKind m_Kind;
    };
    stQueued m_Queue[kQueue];
    size_t m_Queued = 0;
    uint32_t m_Others[3] = {0, 0, 0};  // true, false and nil: their refs + 1

    // Chains being followed, by head node (open addressing), and their links apart in all.
    tKeyedRecords<stChain> m_Chains;
    uint64_t m_FarLinks = 0;
    // Far steps of all walks so far, and lines that keys made and looked up touch: the clock
    // that reuse distances are told by.
    uint64_t m_FarClock = 0;

    // Lua's string table: for each group of strings alike, the far links between its strings
    // (each made where the strings made between them left it) and when it was last walked.
    struct stGroupWalk {
        uint32_t m_Far = 0;
        uint64_t m_LastWalk = 0;
    };
    tReservedArray<stGroupWalk> m_GroupWalks;
    uint32_t m_LastNewGroup = kNoGroup;  // the group of the string made last
    uint64_t m_GroupFarLinks = 0;
};

}  // namespace compilescan
