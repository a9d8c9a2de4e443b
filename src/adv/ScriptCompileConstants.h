// The compiler's table of constants as the compile-cost scan follows it. Lua 5.3 keeps one
// table for a whole chunk (the scanner's table of lparser.c) whose keys are every name and
// string the lexer meets and every constant the code generator makes, and looks one up at
// each of them. Keys that Lua hashes alike share one chain, which every lookup walks and
// every growth of the table builds anew, so a chunk of such keys costs the square of their
// number. Numbers hash without a seed (an integer by its low 32 bits, a float by its exponent
// and upper bits, each modulo a size of the table, an integral float as the integer it equals,
// unless it is small enough for the table's array part); strings of 32 bytes or more hash from
// a sample of their bytes, so those alike in the sample share a chain whatever the seed. The
// table is followed through every size Lua gives it, from the same rules (ltable.c's rehash),
// and each walk of a chain of such keys is counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "adv/ScriptCompileLexer.h"

namespace compilescan {

// Steps of chain walks, by what each compares.
struct stConstantSteps {
    uint64_t m_Numbers = 0;       // number keys compared
    uint64_t m_ShortStrings = 0;  // strings of up to 40 bytes compared (in the table and Lua's string table)
    uint64_t m_LongStrings = 0;   // longer strings compared
    uint64_t m_LongBytes = 0;     // bytes those comparisons may read
    uint64_t m_Links = 0;         // links followed to move a key of another chain
};

class cConstantTable {
public:
    explicit cConstantTable(const cStringPool& pool) : m_Pool(pool) {}
    cConstantTable(const cConstantTable&) = delete;
    cConstantTable& operator=(const cConstantTable&) = delete;

    // A name, reserved word or string the lexer read (luaX_newstring): a key when new, and
    // looked up each time.
    void LexedString(uint32_t id, bool isNew);
    // A string made a constant (luaK_stringK).
    void StringConstant(uint32_t id);
    // Number constants: an integer (luaK_intK), a float (luaK_numberK).
    void IntegerConstant(int64_t i);
    void FloatConstant(double d);
    // true (0), false (1) and nil (2) constants: keys that collide with nothing built.
    void OtherConstant(int which);
    // Counts what the number keys cost since the table last grew (the scan's end calls it).
    void Finish() {
        Drain();
        CountNumberChains();
    }

    // The steps counted; those of number keys since the table last grew are counted when it
    // grows again or at Finish (and of the last numbers met, when they are looked up).
    const stConstantSteps& Steps() const { return m_Steps; }
    // What following the table cost the scan itself.
    uint64_t Work() const { return m_Work; }
    // Number keys made.
    uint64_t NumberKeys() const { return m_NumberKeys; }

private:
    // A number as a key: a light userdata for an integer, an integer for an integral float,
    // else the float.
    enum eKeyKind : uint8_t { KEY_POINTER = 1, KEY_INTEGER, KEY_FLOAT };
    // Each number key once, with the lookups of it since the table last grew.
    struct stNumberSlot {
        uint64_t m_Bits;
        uint8_t m_Kind;  // 0: an empty slot
        bool m_InArray;
        uint32_t m_Hits;
    };
    void Number(eKeyKind kind, uint64_t bits);
    void Drain();
    void Put(eKeyKind kind, uint64_t bits, uint64_t hash);
    size_t MainPosition(const stNumberSlot& n) const;
    void GrowSlots();
    // A new key for the hash part: a number, -1 for a key whose main position is as good as
    // random, -2 for a string whose group's first string holds its main position. The table
    // grows first when it is full.
    void NewKey(int which);
    void Rehash();
    // The chains of number keys at the table's present size: every key put in since it grew
    // (and when it grew) walked the keys before it in its chain, every lookup at most all of it.
    void CountNumberChains();
    // A string's walk of its group's chain (and, `interned`, of Lua's string table's).
    void StringWalk(uint32_t id, bool interned);

    const cStringPool& m_Pool;
    stConstantSteps m_Steps;
    uint64_t m_Work = 0;

    // The table: nodes in its hash part (0 before the first key), keys there, array part.
    uint64_t m_Nodes = 0;
    uint64_t m_HashKeys = 0;
    uint64_t m_ArraySize = 0;
    uint64_t m_ArrayKeys = 0;
    // Integer keys (integral floats) by ceil(log2(key)), for the array part's size.
    uint64_t m_IntegerBins[33] = {};

    tLargeVector<stNumberSlot> m_NumberSlots;  // by a hash of ours
    std::vector<uint32_t> m_HitSlots;          // those looked up since the table last grew
    // Numbers met and not yet looked up, in order.
    static constexpr size_t kQueue = 16;
    struct stQueued {
        uint64_t m_Bits;
        uint64_t m_Hash;
        eKeyKind m_Kind;
    };
    stQueued m_Queue[kQueue];
    size_t m_Queued = 0;
    uint64_t m_NumberKeys = 0;
    tLargeVector<uint32_t> m_Chains;  // scratch: number keys at each main position
    // Sum over the string groups of their size squared, for the chance a key lands on one of
    // their nodes.
    uint64_t m_GroupSquares = 0;
    // What building the string groups' chains anew costs at each growth: pairs of members,
    // and the bytes long ones compare.
    uint64_t m_ShortGroupPairs = 0;
    uint64_t m_LongGroupPairs = 0;
    uint64_t m_LongGroupPairBytes = 0;
    bool m_Others[3] = {};
};

}  // namespace compilescan
