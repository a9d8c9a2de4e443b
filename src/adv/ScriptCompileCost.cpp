// The scan follows Lua 5.3.6's parser function by function (the names in the comments are
// theirs) and its code generator as far as cost needs it: the kinds of expressions, the
// lengths of jump lists, which instructions are emitted (each one ends the list of jumps
// pending to the current position), the constants made and the values they fold to. It
// counts the steps of Lua's compile whose cost grows faster than the text:
// - Jump lists. A jump list is chained through its jumps, and adding to a list walks it to its
//   end: an 'and'/'or' chain walks its list at each operator, an if statement its exit list at
//   each elseif; 'not' and the jumps to an expression's end walk them once more.
// - Names. A name is looked up among the active locals of its function from the last, then its
//   upvalues, then in the function around it, and so on: a global walks all of them.
// - Gotos. A goto (or break) waits in a list until its label comes; each label walks the
//   pending gotos of its block and each goto closed is taken out of the list by moving every
//   later one; a label is checked against those of its block; at the end of a block its
//   pending gotos are each checked against the labels of the block around it.
// - Constants. Every name and string, and every constant made, is looked up in the one table
//   of constants of the chunk (ScriptCompileConstants.h).
// Where Lua's compiler stops with an error, so does the scan: what comes after is never
// compiled. Where the scan cannot tell what Lua does, it counts the costlier way, so that it
// never counts less than Lua walks.
#include "adv/ScriptCompileCost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "adv/ScriptCompileConstants.h"
#include "adv/ScriptCompileLexer.h"

namespace compilescan {

namespace {

// lparser.c's limits: nesting (LUAI_MAXCCALLS), locals (MAXVARS) and upvalues (MAXUPVAL) of a
// function. Lua counts nesting from where it is called; the scan from zero, the deepest.
constexpr int kMostLevels = 200;
constexpr int kMostLocals = 200;
constexpr int kMostUpvalues = 255;
// Locals declared in a function over its whole body, and functions made in one (the sizes of
// its lists of them: SHRT_MAX and MAXARG_Bx).
constexpr uint64_t kMostLocalsDeclared = 32767;
constexpr uint64_t kMostFunctionsIn = 262143;
constexpr int kMostFunctions = kMostLevels + 2;
constexpr uint32_t kNone = UINT32_MAX;
// Pending gotos, and labels, of a chunk at a time (newlabelentry's SHRT_MAX).
constexpr uint64_t kMostLabelsOrGotos = 32767;
// Array items stored by one instruction (LFIELDS_PER_FLUSH).
constexpr int kFieldsPerFlush = 50;

// Lua stops compiling here.
struct stStop {};
// The cost passed the limit.
struct stOverLimit {};

enum eExpKind : uint8_t {
    VVOID, VNIL, VTRUE, VFALSE, VK, VKFLT, VKINT, VNONRELOC, VLOCAL, VUPVAL, VINDEXED, VJMP,
    VRELOCABLE, VCALL, VVARARG
};

// An expdesc: what cost needs of it.
struct stExp {
    eExpKind m_K = VVOID;
    bool m_IsNot = false;     // VRELOCABLE: the instruction is an OP_NOT
    bool m_IsConcat = false;  // VRELOCABLE: the instruction is an OP_CONCAT
    int64_t m_Int = 0;        // VKINT
    double m_Float = 0;       // VKFLT
    uint64_t m_Info = 0;      // VJMP: the length of the list its jump heads
    uint64_t m_T = 0;         // lengths of the lists of exits when true and when false
    uint64_t m_F = 0;
};

bool HasJumps(const stExp& e) { return e.m_T != 0 || e.m_F != 0; }
bool HasMultRet(eExpKind k) { return k == VCALL || k == VVARARG; }
bool IsVar(eExpKind k) { return k == VLOCAL || k == VUPVAL || k == VINDEXED; }

enum eUnOpr { OPR_MINUS, OPR_BNOT, OPR_NOT, OPR_LEN, OPR_NOUNOPR };
enum eBinOpr {
    OPR_ADD, OPR_SUB, OPR_MUL, OPR_MOD, OPR_POW, OPR_DIV, OPR_IDIV, OPR_BAND, OPR_BOR, OPR_BXOR,
    OPR_SHL, OPR_SHR, OPR_CONCAT, OPR_EQ, OPR_LT, OPR_LE, OPR_NE, OPR_GT, OPR_GE, OPR_AND, OPR_OR,
    OPR_NOBINOPR
};

constexpr struct {
    int m_Left;
    int m_Right;
} kPriority[] = {{10, 10}, {10, 10}, {11, 11}, {11, 11}, {14, 13}, {11, 11}, {11, 11}, {6, 6}, {4, 4}, {5, 5},
                 {7, 7},   {7, 7},   {9, 8},   {3, 3},   {3, 3},   {3, 3},   {3, 3},   {3, 3}, {3, 3}, {2, 2},
                 {1, 1}};
constexpr int kUnaryPriority = 12;

eUnOpr UnaryOperator(int token) {
    switch (token) {
    case TK_NOT: return OPR_NOT;
    case '-': return OPR_MINUS;
    case '~': return OPR_BNOT;
    case '#': return OPR_LEN;
    default: return OPR_NOUNOPR;
    }
}

eBinOpr BinaryOperator(int token) {
    switch (token) {
    case '+': return OPR_ADD;
    case '-': return OPR_SUB;
    case '*': return OPR_MUL;
    case '%': return OPR_MOD;
    case '^': return OPR_POW;
    case '/': return OPR_DIV;
    case TK_IDIV: return OPR_IDIV;
    case '&': return OPR_BAND;
    case '|': return OPR_BOR;
    case '~': return OPR_BXOR;
    case TK_SHL: return OPR_SHL;
    case TK_SHR: return OPR_SHR;
    case TK_CONCAT: return OPR_CONCAT;
    case TK_NE: return OPR_NE;
    case TK_EQ: return OPR_EQ;
    case '<': return OPR_LT;
    case TK_LE: return OPR_LE;
    case '>': return OPR_GT;
    case TK_GE: return OPR_GE;
    case TK_AND: return OPR_AND;
    case TK_OR: return OPR_OR;
    default: return OPR_NOBINOPR;
    }
}

// ---- constant folding (lcode.c's constfolding, lobject.c's luaO_arith, lvm.c's helpers)

struct stNumeral {
    bool m_IsInteger;
    int64_t m_Int;
    double m_Float;
    double AsFloat() const { return m_IsInteger ? static_cast<double>(m_Int) : m_Float; }
};

// luaV_tointeger with exact conversion.
bool ToInteger(const stNumeral& v, int64_t& i) {
    if (v.m_IsInteger) {
        i = v.m_Int;
        return true;
    }
    const double f = std::floor(v.m_Float);
    if (f != v.m_Float) return false;
    if (!(f >= -9223372036854775808.0 && f < 9223372036854775808.0)) return false;
    i = static_cast<int64_t>(f);
    return true;
}

int64_t Wrap(uint64_t u) { return static_cast<int64_t>(u); }

int64_t ShiftLeft(int64_t x, int64_t y) {
    if (y < 0) return y <= -64 ? 0 : Wrap(static_cast<uint64_t>(x) >> -y);
    return y >= 64 ? 0 : Wrap(static_cast<uint64_t>(x) << y);
}

// The folded value, or false when Lua does not fold.
bool Fold(eBinOpr op, bool unary, const stNumeral& a, const stNumeral& b, stNumeral& r) {
    const bool bitwise = op == OPR_BAND || op == OPR_BOR || op == OPR_BXOR || op == OPR_SHL || op == OPR_SHR ||
                         (unary && op == OPR_BXOR);
    int64_t ia = 0, ib = 0;
    // validop
    if (bitwise) {
        if (!ToInteger(a, ia) || !ToInteger(b, ib)) return false;
    } else if (!unary && (op == OPR_DIV || op == OPR_IDIV || op == OPR_MOD)) {
        if (b.AsFloat() == 0) return false;
    }
    const uint64_t ua = static_cast<uint64_t>(ia), ub = static_cast<uint64_t>(ib);
    r.m_IsInteger = true;
    if (bitwise) {
        if (unary) {
            r.m_Int = Wrap(~ua);  // BNOT
            return true;
        }
        switch (op) {
        case OPR_BAND: r.m_Int = Wrap(ua & ub); break;
        case OPR_BOR: r.m_Int = Wrap(ua | ub); break;
        case OPR_BXOR: r.m_Int = Wrap(ua ^ ub); break;
        case OPR_SHL: r.m_Int = ShiftLeft(ia, ib); break;
        default: r.m_Int = ShiftLeft(ia, ib == INT64_MIN ? INT64_MAX : -ib); break;  // SHR
        }
        return true;
    }
    const bool floats = op == OPR_DIV || op == OPR_POW;
    if (!floats && a.m_IsInteger && (unary || b.m_IsInteger)) {
        const uint64_t x = static_cast<uint64_t>(a.m_Int), y = static_cast<uint64_t>(b.m_Int);
        if (unary) {
            r.m_Int = Wrap(0 - x);
            return true;
        }
        switch (op) {
        case OPR_ADD: r.m_Int = Wrap(x + y); break;
        case OPR_SUB: r.m_Int = Wrap(x - y); break;
        case OPR_MUL: r.m_Int = Wrap(x * y); break;
        case OPR_MOD:
            if (b.m_Int == -1) {
                r.m_Int = 0;
            } else {
                int64_t m = a.m_Int % b.m_Int;
                if (m != 0 && (a.m_Int ^ b.m_Int) < 0) m += b.m_Int;
                r.m_Int = m;
            }
            break;
        default:  // IDIV
            if (b.m_Int == -1) {
                r.m_Int = Wrap(0 - x);
            } else {
                int64_t q = a.m_Int / b.m_Int;
                if ((a.m_Int ^ b.m_Int) < 0 && a.m_Int % b.m_Int != 0) q -= 1;
                r.m_Int = q;
            }
            break;
        }
        return true;
    }
    const double x = a.AsFloat(), y = b.AsFloat();
    double n;
    if (unary) {
        n = -x;
    } else {
        switch (op) {
        case OPR_ADD: n = x + y; break;
        case OPR_SUB: n = x - y; break;
        case OPR_MUL: n = x * y; break;
        case OPR_DIV: n = x / y; break;
        case OPR_POW: n = std::pow(x, y); break;
        case OPR_IDIV: n = std::floor(x / y); break;
        default: {  // MOD
            n = std::fmod(x, y);
            if (n * y < 0) n += y;
        }
        }
    }
    // folds neither NaN nor 0.0
    if (std::isnan(n) || n == 0) return false;
    r.m_IsInteger = false;
    r.m_Float = n;
    return true;
}

// ---- what the scan keeps

struct stBlock {
    size_t m_FirstLabel;
    uint64_t m_FirstGoto;     // pending gotos before the block: its first one's place in the list
    uint32_t m_FirstSeq;      // the first goto made inside it
    uint64_t m_JumpsAtEntry;  // jumps of the pending gotos before it
    int m_NactVar;
    bool m_Upval = false;
    bool m_IsLoop;
};

struct stFunc {
    int m_Level = 0;
    uint64_t m_Jpc = 0;  // the list of jumps pending to the current position
    uint64_t m_Pc = 0;
    uint64_t m_LastTarget = 0;
    int m_NactVar = 0;
    size_t m_FirstLocal = 0;
    int m_Nups = 0;
    uint64_t m_LocalsDeclared = 0;
    uint64_t m_FunctionsIn = 0;
    bool m_IsVararg = false;
    tLargeVector<stBlock> m_Blocks;
    tLargeVector<uint32_t> m_Upvalues;  // entries in the scan's upvalue list
};

struct stLocal {
    uint32_t m_Name;
    uint32_t m_Previous = kNone;  // the active local of the same name it hides
    int m_Level = 0;
};

struct stUpvalue {
    uint32_t m_Name;
    uint32_t m_Previous;
    int m_Level;
    int m_Index;
};

struct stLabel {
    uint32_t m_Name;
    uint32_t m_Previous;  // the active label of the same name it hides
    int m_Level;
    uint32_t m_Block;     // its block's depth in its function
    uint64_t m_Pc;
};

struct stGoto {
    uint32_t m_Name;
    uint32_t m_PreviousOfName;  // the pending goto of the same name before it
    uint32_t m_Prev;            // pending gotos in order
    uint32_t m_Next;
    uint64_t m_Jumps;           // the length of its jump list
};

struct stNameInfo {
    uint32_t m_Local = kNone;    // its innermost active local
    uint32_t m_Upvalue = kNone;  // its innermost upvalue
    uint32_t m_Label = kNone;    // its innermost active label
    uint32_t m_Goto = kNone;     // its last pending goto
};

// Sums over nesting levels (a Fenwick tree): what a name's lookup walks at each.
class cLevelSums {
public:
    void Add(int level, int64_t delta) {
        for (int i = level + 1; i <= kSize; i += i & -i) m_Tree[i] += delta;
    }
    // Over levels 0..level.
    int64_t Prefix(int level) const {
        int64_t s = 0;
        for (int i = level + 1; i > 0; i -= i & -i) s += m_Tree[i];
        return s;
    }

private:
    static constexpr int kSize = 256;
    int64_t m_Tree[kSize + 1] = {};
};

enum eRawStep {
    RAW_JUMPS,
    RAW_LOCALS,
    RAW_UPVALUES,
    RAW_TARGETS,
    RAW_GOTOS,
    RAW_GOTO_MOVES,
    RAW_KINDS
};

class cScan {
public:
    cScan(const char* text, size_t size, size_t mostBytes)
        : m_Memory(mostBytes), m_Text(text), m_Size(size), m_Pool(text, size),
          m_Lexer(text, size, m_Pool), m_Constants(m_Pool, size) {
        m_Funcs.reserve(kMostFunctions + 1);
        bool isNew;
        m_Env = m_Pool.Intern("_ENV", true, isNew);
        m_Break = static_cast<uint32_t>(TK_BREAK - TK_AND);
    }

    stCompileCost Run() {
        stCompileCost cost;
        try {
            MainFunc();
            cost.m_ReadToTheEnd = true;
        } catch (const stStop&) {
        } catch (const stOverLimit&) {
        } catch (const cScanMemoryExceeded&) {
            cost.m_OverMemory = true;
        }
        m_Constants.Finish();
        cost.m_BytesRead = m_Lexer.Read(m_Text);
        Tally(cost);
        return cost;
    }

private:
    // ---- the cost
    void Tally(stCompileCost& cost) const {
        using L = stCompileLimits;
        const stConstantSteps& c = m_Constants.Steps();
        uint64_t* m = cost.m_Measures;
        m[MEASURE_JUMPS] = m_Raw[RAW_JUMPS];
        m[MEASURE_LOCALS] = m_Raw[RAW_LOCALS];
        m[MEASURE_UPVALUES] = m_Raw[RAW_UPVALUES];
        m[MEASURE_TARGETS] = m_Raw[RAW_TARGETS];
        m[MEASURE_GOTOS] = m_Raw[RAW_GOTOS];
        m[MEASURE_GOTO_MOVES] = m_Raw[RAW_GOTO_MOVES];
        m[MEASURE_NEAR_KEYS] = c.m_Near;
        for (int b = 0; b < kCompileDistanceBins; ++b) {
            m[MEASURE_FAR_KEYS + b] = c.m_Far[b];
            m[MEASURE_FAR_PAGES] = c.m_FarPages;
            m[MEASURE_STRINGS_READ + b] = c.m_StringsRead[b];
            m[MEASURE_BYTES_COMPARED + b] = c.m_Bytes[b];
        }
        cost.m_TotalNanoseconds = 0;
        for (int k = 0; k < MEASURE_KINDS; ++k) {
            const double ns = static_cast<double>(m[k]) * L::Nanoseconds(k);
            cost.m_Nanoseconds[L::Kind(k)] += ns;
            if (L::IsStep(k)) cost.m_Steps[L::Kind(k)] += m[k];
            cost.m_TotalNanoseconds += ns;
        }
        cost.m_Work = m_Work + m_Pool.Work() + m_Constants.Work() + m_Names.Work();
        cost.m_PeakBytes = m_Memory.Peak();
        cost.m_TextNanoseconds = static_cast<double>(m_Tokens) * L::kTokenNanoseconds +
                                 static_cast<double>(m_Pool.Size()) * L::kNewStringNanoseconds +
                                 static_cast<double>(m_Constants.NumberKeys()) * L::kNewNumberNanoseconds +
                                 static_cast<double>(m_Lexer.Read(m_Text)) * L::kByteNanoseconds;
        for (int b = 0; b < kCompileDistanceBins; ++b) {
            cost.m_NewKeys[b] = c.m_NewKeys[b];
            cost.m_ShortSteps[b] = c.m_ShortSteps[b];
            cost.m_TextNanoseconds += static_cast<double>(c.m_NewKeys[b]) * L::kNewKeyNanoseconds[b] +
                                      static_cast<double>(c.m_ShortSteps[b]) * L::kFarKeyNanoseconds[b];
        }
        // Both only grow as the scan reads on: once past, the chunk is refused.
        cost.m_TooCostly = cost.m_OverMemory || (cost.m_TotalNanoseconds > L::kLeastRefusedNanoseconds &&
                                                 cost.m_TotalNanoseconds + cost.m_TextNanoseconds > L::kMostCompileNanoseconds);
    }

    void CheckLimit() {
        stCompileCost cost;
        Tally(cost);
        if (cost.m_TooCostly) throw stOverLimit();
    }

    void Count(eRawStep kind, uint64_t steps) { m_Raw[kind] += steps; }

    // ---- tokens (luaX_next, luaX_lookahead)
    stToken Lex() {
        ++m_Work;
        // Most strings of a chunk that makes millions of keys are new: each one's node is
        // fetched while the lexer looks it up.
        m_Constants.Prefetch(static_cast<uint32_t>(m_Pool.Size()));
        stToken t = m_Lexer.Next();
        if (t.m_Kind == TK_ERROR) throw stStop();
        if (t.m_Kind == TK_NAME || t.m_Kind == TK_STRING || (t.m_Kind >= TK_AND && t.m_Kind <= TK_WHILE)) {
            // The scan made "_ENV" itself, which Lua keeps out of the table until a text holds it.
            if (t.m_String == m_Env && !m_EnvLexed) t.m_NewString = m_EnvLexed = true;
            m_Constants.LexedString(t.m_String, t.m_NewString);
        }
        return t;
    }
    void Next() {
        if (m_HasAhead) {
            m_T = m_Ahead;
            m_HasAhead = false;
        } else {
            m_T = Lex();
        }
        if ((++m_Tokens & 255) == 0) CheckLimit();
    }
    int Lookahead() {
        m_Ahead = Lex();
        m_HasAhead = true;
        return m_Ahead.m_Kind;
    }
    bool TestNext(int c) {
        if (m_T.m_Kind != c) return false;
        Next();
        return true;
    }
    void Check(int c) const {
        if (m_T.m_Kind != c) throw stStop();
    }
    void CheckNext(int c) {
        Check(c);
        Next();
    }
    uint32_t CheckName() {
        Check(TK_NAME);
        const uint32_t name = m_T.m_String;
        Next();
        return name;
    }
    // A name the parser makes (luaX_newstring): "self", the hidden locals of loops.
    uint32_t MadeName(std::string_view text) {
        bool isNew;
        const uint32_t id = m_Pool.Intern(text, true, isNew);
        m_Constants.LexedString(id, isNew);
        return id;
    }
    bool BlockFollow(bool withUntil) const {
        switch (m_T.m_Kind) {
        case TK_ELSE: case TK_ELSEIF: case TK_END: case TK_EOS: return true;
        case TK_UNTIL: return withUntil;
        default: return false;
        }
    }
    void EnterLevel() {
        if (++m_Level > kMostLevels) throw stStop();
    }
    void LeaveLevel() { --m_Level; }

    stFunc& Fs() { return m_Funcs.back(); }
    // What the scan knows of a name, to change; Peek to read (most names, globals, never need
    // a record of their own).
    stNameInfo& Name(uint32_t id) { return m_Names.Get(id); }
    const stNameInfo& Peek(uint32_t id) const {
        static const stNameInfo kUnknown;
        const stNameInfo* info = m_Names.Find(id);
        return info ? *info : kUnknown;
    }

    // ---- lcode.c
    void Concat(uint64_t& l1, uint64_t l2) {
        if (l2 == 0) return;
        if (l1 == 0) {
            l1 = l2;
            return;
        }
        Count(RAW_JUMPS, l1);  // to the last element
        l1 += l2;
    }
    // luaK_code: the jumps pending to here are fixed.
    void CodeIn(stFunc& fs) {
        Count(RAW_JUMPS, fs.m_Jpc);
        fs.m_Jpc = 0;
        ++fs.m_Pc;
    }
    void Code() { CodeIn(Fs()); }
    uint64_t Jump() {
        stFunc& fs = Fs();
        const uint64_t jpc = fs.m_Jpc;
        fs.m_Jpc = 0;
        Code();
        uint64_t j = 1;
        Concat(j, jpc);
        return j;
    }
    uint64_t GetLabel() {
        Fs().m_LastTarget = Fs().m_Pc;
        return Fs().m_Pc;
    }
    void PatchToHere(uint64_t list) {
        GetLabel();
        Concat(Fs().m_Jpc, list);
    }
    void PatchList(uint64_t list, uint64_t target) {
        if (target == Fs().m_Pc)
            PatchToHere(list);
        else
            Count(RAW_JUMPS, list);
    }
    uint64_t CondJump() {
        Code();
        return Jump();
    }
    void Nil() { Code(); }  // merged with the instruction before it only when no jump comes here
    void SetOneRet(stExp& e) {
        if (e.m_K == VCALL) {
            e.m_K = VNONRELOC;
        } else if (e.m_K == VVARARG) {
            e.m_K = VRELOCABLE;
            e.m_IsNot = e.m_IsConcat = false;
        }
    }
    void DischargeVars(stExp& e) {
        switch (e.m_K) {
        case VLOCAL: e.m_K = VNONRELOC; break;
        case VUPVAL:
        case VINDEXED:
            Code();
            e.m_K = VRELOCABLE;
            e.m_IsNot = e.m_IsConcat = false;
            break;
        case VVARARG:
        case VCALL: SetOneRet(e); break;
        default: break;
        }
    }
    void Discharge2Reg(stExp& e) {
        DischargeVars(e);
        switch (e.m_K) {
        case VNIL: Nil(); break;
        case VFALSE: case VTRUE: Code(); break;
        case VK: Code(); break;
        case VKFLT:
            m_Constants.FloatConstant(e.m_Float);
            Code();
            break;
        case VKINT:
            m_Constants.IntegerConstant(e.m_Int);
            Code();
            break;
        case VRELOCABLE: break;
        case VNONRELOC: break;  // a move, unless the value is in place: counted the costlier way, as none
        default: return;        // VJMP
        }
        e.m_K = VNONRELOC;
    }
    void Discharge2AnyReg(stExp& e) {
        if (e.m_K != VNONRELOC) Discharge2Reg(e);
    }
    void Exp2Reg(stExp& e) {
        Discharge2Reg(e);
        if (e.m_K == VJMP) Concat(e.m_T, e.m_Info);
        if (HasJumps(e)) {
            // need_value may walk both lists; when either needs a value, the loads of false and
            // true are coded (with a jump over them unless the expression is a test).
            Count(RAW_JUMPS, e.m_T + e.m_F);
            const uint64_t fj = e.m_K == VJMP ? 0 : Jump();
            GetLabel();
            Code();
            Code();
            PatchToHere(fj);
            GetLabel();
            Count(RAW_JUMPS, e.m_F + e.m_T);  // patchlistaux on both
        }
        e.m_T = e.m_F = 0;
        e.m_K = VNONRELOC;
    }
    void Exp2NextReg(stExp& e) {
        DischargeVars(e);
        Exp2Reg(e);
    }
    void Exp2AnyReg(stExp& e) {
        DischargeVars(e);
        if (e.m_K == VNONRELOC && !HasJumps(e)) return;
        Exp2Reg(e);
    }
    void Exp2AnyRegUp(stExp& e) {
        if (e.m_K != VUPVAL || HasJumps(e)) Exp2AnyReg(e);
    }
    void Exp2Val(stExp& e) {
        if (HasJumps(e))
            Exp2AnyReg(e);
        else
            DischargeVars(e);
    }
    void Exp2RK(stExp& e) {
        Exp2Val(e);
        switch (e.m_K) {
        case VTRUE: m_Constants.OtherConstant(0); break;
        case VFALSE: m_Constants.OtherConstant(1); break;
        case VNIL: m_Constants.OtherConstant(2); break;
        case VKINT: m_Constants.IntegerConstant(e.m_Int); break;
        case VKFLT: m_Constants.FloatConstant(e.m_Float); break;
        case VK: break;
        default: Exp2AnyReg(e); return;
        }
        // A constant past the 256th of its function goes to a register (a load, which ends the
        // jumps pending here): counted the costlier way, as it stays.
        e.m_K = VK;
    }
    void StoreVar(const stExp& var, stExp& ex) {
        switch (var.m_K) {
        case VLOCAL: Exp2Reg(ex); return;
        case VUPVAL:
            Exp2AnyReg(ex);
            Code();
            break;
        default:  // VINDEXED
            Exp2RK(ex);
            Code();
            break;
        }
    }
    void Self(stExp& e) {
        Exp2AnyReg(e);
        Code();
        e.m_K = VNONRELOC;
    }
    uint64_t JumpOnCond(stExp& e) {
        if (e.m_K == VRELOCABLE && e.m_IsNot) {
            --Fs().m_Pc;  // the OP_NOT is taken back
            return CondJump();
        }
        Discharge2AnyReg(e);
        return CondJump();
    }
    void GoIfTrue(stExp& e) {
        DischargeVars(e);
        uint64_t pc;
        switch (e.m_K) {
        case VJMP: pc = e.m_Info; break;
        case VK: case VKFLT: case VKINT: case VTRUE: pc = 0; break;
        default: pc = JumpOnCond(e); break;
        }
        Concat(e.m_F, pc);
        PatchToHere(e.m_T);
        e.m_T = 0;
    }
    void GoIfFalse(stExp& e) {
        DischargeVars(e);
        uint64_t pc;
        switch (e.m_K) {
        case VJMP: pc = e.m_Info; break;
        case VNIL: case VFALSE: pc = 0; break;
        default: pc = JumpOnCond(e); break;
        }
        Concat(e.m_T, pc);
        PatchToHere(e.m_F);
        e.m_F = 0;
    }
    void CodeNot(stExp& e) {
        DischargeVars(e);
        switch (e.m_K) {
        case VNIL: case VFALSE: e.m_K = VTRUE; break;
        case VK: case VKFLT: case VKINT: case VTRUE: e.m_K = VFALSE; break;
        case VJMP: break;
        default:  // VRELOCABLE, VNONRELOC
            Discharge2AnyReg(e);
            Code();
            e.m_K = VRELOCABLE;
            e.m_IsNot = true;
            e.m_IsConcat = false;
            break;
        }
        std::swap(e.m_T, e.m_F);
        Count(RAW_JUMPS, e.m_F + e.m_T);  // removevalues on both
    }
    void Indexed(stExp& t, stExp& key) {
        Exp2RK(key);
        t.m_K = VINDEXED;
    }
    static bool ToNumeral(const stExp& e, stNumeral* v) {
        if (HasJumps(e)) return false;
        if (e.m_K == VKINT) {
            if (v) *v = {true, e.m_Int, 0};
            return true;
        }
        if (e.m_K == VKFLT) {
            if (v) *v = {false, 0, e.m_Float};
            return true;
        }
        return false;
    }
    bool ConstFolding(eBinOpr op, bool unary, stExp& e1, const stExp& e2) {
        stNumeral a, b, r;
        if (!ToNumeral(e1, &a) || !ToNumeral(e2, &b)) return false;
        if (!Fold(op, unary, a, b, r)) return false;
        if (r.m_IsInteger) {
            e1.m_K = VKINT;
            e1.m_Int = r.m_Int;
        } else {
            e1.m_K = VKFLT;
            e1.m_Float = r.m_Float;
        }
        return true;
    }
    void CodeUnexpVal(stExp& e) {
        Exp2AnyReg(e);
        Code();
        e.m_K = VRELOCABLE;
        e.m_IsNot = e.m_IsConcat = false;
    }
    void CodeBinExpVal(stExp& e1, stExp& e2, bool concat) {
        Exp2RK(e2);
        Exp2RK(e1);
        Code();
        e1.m_K = VRELOCABLE;
        e1.m_IsNot = false;
        e1.m_IsConcat = concat;
    }
    void Prefix(eUnOpr op, stExp& e) {
        stExp zero;
        zero.m_K = VKINT;
        switch (op) {
        case OPR_MINUS:
            if (ConstFolding(OPR_SUB, true, e, zero)) break;
            CodeUnexpVal(e);
            break;
        case OPR_BNOT:
            if (ConstFolding(OPR_BXOR, true, e, zero)) break;
            CodeUnexpVal(e);
            break;
        case OPR_LEN: CodeUnexpVal(e); break;
        default: CodeNot(e); break;
        }
    }
    void Infix(eBinOpr op, stExp& v) {
        switch (op) {
        case OPR_AND: GoIfTrue(v); break;
        case OPR_OR: GoIfFalse(v); break;
        case OPR_CONCAT: Exp2NextReg(v); break;
        case OPR_ADD: case OPR_SUB: case OPR_MUL: case OPR_DIV: case OPR_IDIV: case OPR_MOD: case OPR_POW:
        case OPR_BAND: case OPR_BOR: case OPR_BXOR: case OPR_SHL: case OPR_SHR:
            if (!ToNumeral(v, nullptr)) Exp2RK(v);
            break;
        default: Exp2RK(v); break;
        }
    }
    void Posfix(eBinOpr op, stExp& e1, stExp& e2) {
        switch (op) {
        case OPR_AND:
            DischargeVars(e2);
            Concat(e2.m_F, e1.m_F);
            e1 = e2;
            break;
        case OPR_OR:
            DischargeVars(e2);
            Concat(e2.m_T, e1.m_T);
            e1 = e2;
            break;
        case OPR_CONCAT:
            Exp2Val(e2);
            if (e2.m_K == VRELOCABLE && e2.m_IsConcat) {
                e1.m_K = VRELOCABLE;
                e1.m_IsConcat = true;
                e1.m_IsNot = false;
            } else {
                Exp2NextReg(e2);
                CodeBinExpVal(e1, e2, true);
            }
            break;
        case OPR_EQ: case OPR_LT: case OPR_LE: case OPR_NE: case OPR_GT: case OPR_GE:
            Exp2RK(e2);
            e1.m_Info = CondJump();
            e1.m_K = VJMP;
            break;
        default:
            if (!ConstFolding(op, false, e1, e2)) CodeBinExpVal(e1, e2, false);
            break;
        }
    }

    // ---- names (lparser.c's singlevaraux)
    void LevelCost(int level, int64_t delta) { m_LevelSums.Add(level, delta); }

    void NewLocalVar(uint32_t name) {
        stFunc& fs = Fs();
        if (fs.m_LocalsDeclared++ >= kMostLocalsDeclared) throw stStop();  // registerlocalvar
        if (m_ActVar.size() + 1 - fs.m_FirstLocal > static_cast<size_t>(kMostLocals)) throw stStop();
        m_ActVar.push_back({name, kNone, fs.m_Level});
    }
    void AdjustLocalVars(int n) {
        stFunc& fs = Fs();
        for (int i = 0; i < n; ++i) {
            const size_t index = fs.m_FirstLocal + static_cast<size_t>(fs.m_NactVar + i);
            stLocal& local = m_ActVar[index];
            stNameInfo& info = Name(local.m_Name);
            local.m_Previous = info.m_Local;
            info.m_Local = static_cast<uint32_t>(index);
        }
        fs.m_NactVar += n;
        LevelCost(fs.m_Level, n);
        m_Work += static_cast<uint64_t>(n);
    }
    void RemoveVars(int toLevel) {
        stFunc& fs = Fs();
        while (fs.m_NactVar > toLevel) {
            --fs.m_NactVar;
            const stLocal& local = m_ActVar[fs.m_FirstLocal + static_cast<size_t>(fs.m_NactVar)];
            Name(local.m_Name).m_Local = local.m_Previous;
            LevelCost(fs.m_Level, -1);
            ++m_Work;
        }
        m_ActVar.resize(fs.m_FirstLocal + static_cast<size_t>(fs.m_NactVar));
    }
    // markupval: the block of `fs` where its local `index` was declared holds an upvalue.
    void MarkUpval(stFunc& fs, int index) {
        // The blocks' counts of locals at entry grow inward: the innermost one at or below it.
        auto& blocks = fs.m_Blocks;
        size_t lo = 0, hi = blocks.size();
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (blocks[mid].m_NactVar > index)
                hi = mid;
            else
                lo = mid;
            m_Work += 1;
        }
        Count(RAW_LOCALS, blocks.size() - lo);
        blocks[lo].m_Upval = true;
    }
    void NewUpvalue(stFunc& fs, uint32_t name) {
        if (fs.m_Nups + 1 > kMostUpvalues) throw stStop();
        stNameInfo& info = Name(name);
        const uint32_t entry = static_cast<uint32_t>(m_Upvalues.size());
        m_Upvalues.push_back({name, info.m_Upvalue, fs.m_Level, fs.m_Nups});
        info.m_Upvalue = entry;
        fs.m_Upvalues.push_back(entry);
        ++fs.m_Nups;
        LevelCost(fs.m_Level, 1);
        ++m_Work;
    }
    // singlevaraux from the innermost function: its kind (VLOCAL, VUPVAL or VVOID for a global).
    eExpKind SingleVarAux(uint32_t name) {
        stFunc& fs = Fs();
        const stNameInfo& info = Peek(name);
        const int current = fs.m_Level;
        int localLevel = -1, upLevel = -1;
        if (info.m_Local != kNone) localLevel = m_ActVar[info.m_Local].m_Level;
        if (info.m_Upvalue != kNone) upLevel = m_Upvalues[info.m_Upvalue].m_Level;
        const int found = std::max(localLevel, upLevel);
        if (found != current) {
            // Every level inside the one where it is found is walked whole: its locals, its upvalues.
            m_Work += 8;
            const int64_t inside = m_LevelSums.Prefix(current) - (found >= 0 ? m_LevelSums.Prefix(found) : 0);
            Count(RAW_UPVALUES, static_cast<uint64_t>(inside));
        }
        if (found < 0) return VVOID;
        stFunc& at = m_Funcs[static_cast<size_t>(found)];
        if (localLevel == found) {
            const int index = static_cast<int>(info.m_Local - at.m_FirstLocal);
            Count(RAW_LOCALS, static_cast<uint64_t>(at.m_NactVar - index));
            if (found == current) return VLOCAL;
            MarkUpval(at, index);
        } else {
            Count(RAW_LOCALS, static_cast<uint64_t>(at.m_NactVar));
            Count(RAW_UPVALUES, static_cast<uint64_t>(m_Upvalues[info.m_Upvalue].m_Index + 1));
            if (found == current) return VUPVAL;
        }
        for (int level = found + 1; level <= current; ++level) NewUpvalue(m_Funcs[static_cast<size_t>(level)], name);
        return VUPVAL;
    }
    void SingleVar(stExp& var) {
        const uint32_t name = CheckName();
        var = stExp();
        var.m_K = SingleVarAux(name);
        if (var.m_K == VVOID) {
            var.m_K = SingleVarAux(m_Env);
            m_Constants.StringConstant(name);
            stExp key;
            key.m_K = VK;
            Indexed(var, key);
        }
    }

    // ---- gotos and labels
    stBlock& Block() { return Fs().m_Blocks.back(); }

    // Takes a pending goto out of the list (closegoto), moving those after it.
    void CloseGoto(uint32_t g, bool toHere, uint64_t after) {
        stGoto& gt = m_Gotos[g];
        // The jumps of a goto that leaves the scope of locals close them (a walk of its list),
        // counted whenever that may be.
        Count(RAW_JUMPS, gt.m_Jumps);
        PatchList(gt.m_Jumps, toHere ? Fs().m_Pc : Fs().m_Pc + 1);
        Count(RAW_GOTO_MOVES, after);
        if (gt.m_Prev != kNone) m_Gotos[gt.m_Prev].m_Next = gt.m_Next;
        if (gt.m_Next != kNone)
            m_Gotos[gt.m_Next].m_Prev = gt.m_Prev;
        else
            m_LastPending = gt.m_Prev;
        --m_Pending;
        m_PendingJumps -= gt.m_Jumps;
        ++m_Work;
    }
    // Pending gotos named `name` made since the goto `firstSeq`, in the order of the list: the
    // last of the name's pending ones.
    void PendingOfName(uint32_t name, uint32_t firstSeq, tLargeVector<uint32_t>& out) {
        out.clear();
        stNameInfo& info = Name(name);
        while (info.m_Goto != kNone && info.m_Goto >= firstSeq) {
            out.push_back(info.m_Goto);
            info.m_Goto = m_Gotos[info.m_Goto].m_PreviousOfName;
            ++m_Work;
        }
        std::reverse(out.begin(), out.end());
    }
    // The place in the list of pending gotos of each of `closing` (in list order) is at most
    // the count of those before the block's: each moves at most those after it.
    void CloseAll(const tLargeVector<uint32_t>& closing, uint64_t firstGoto, bool toHere) {
        for (size_t k = 0; k < closing.size(); ++k) {
            const uint64_t inBlock = m_Pending - firstGoto;
            CloseGoto(closing[k], toHere, inBlock - 1);
        }
    }
    // findgotos: a new label closes the pending gotos of its block with its name.
    void FindGotos(uint32_t name) {
        const stBlock& bl = Block();
        Count(RAW_GOTOS, m_Pending - bl.m_FirstGoto);
        PendingOfName(name, bl.m_FirstSeq, m_Closing);
        CloseAll(m_Closing, bl.m_FirstGoto, true);
    }
    // The block's label of this name, and its place among them (0 first), or false.
    bool LabelInBlock(uint32_t name, size_t& place) {
        const stNameInfo& info = Peek(name);
        if (info.m_Label == kNone) return false;
        const stLabel& label = m_Labels[info.m_Label];
        const stFunc& fs = Fs();
        if (label.m_Level != fs.m_Level || label.m_Block + 1 != fs.m_Blocks.size()) return false;
        place = info.m_Label - Block().m_FirstLabel;
        return true;
    }
    // gotostat and findlabel: a goto is closed at once by a label before it in its block.
    void GotoStat(uint64_t jumps) {
        uint32_t name = m_Break;
        if (TestNext(TK_GOTO)) {
            name = CheckName();
        } else {
            Next();  // break
        }
        if (m_Pending >= kMostLabelsOrGotos) throw stStop();
        const uint32_t seq = static_cast<uint32_t>(m_Gotos.size());
        stNameInfo& info = Name(name);
        m_Gotos.push_back({name, info.m_Goto, m_LastPending, kNone, jumps});
        if (m_LastPending != kNone) m_Gotos[m_LastPending].m_Next = seq;
        m_LastPending = seq;
        info.m_Goto = seq;
        ++m_Pending;
        m_PendingJumps += jumps;
        const size_t labels = m_Labels.size() - Block().m_FirstLabel;
        size_t place;
        if (LabelInBlock(name, place)) {
            Count(RAW_GOTOS, place + 1);
            info.m_Goto = m_Gotos[seq].m_PreviousOfName;
            CloseGoto(seq, false, 0);
        } else {
            Count(RAW_GOTOS, labels);
        }
    }
    void NewLabel(uint32_t name, uint64_t pc) {
        if (m_Labels.size() >= kMostLabelsOrGotos) throw stStop();
        stNameInfo& info = Name(name);
        m_Labels.push_back({name, info.m_Label, Fs().m_Level, static_cast<uint32_t>(Fs().m_Blocks.size() - 1), pc});
        info.m_Label = static_cast<uint32_t>(m_Labels.size() - 1);
    }
    void LabelStat(uint32_t name) {
        // checkrepeated: the block's labels
        size_t place;
        if (LabelInBlock(name, place)) throw stStop();
        Count(RAW_GOTOS, m_Labels.size() - Block().m_FirstLabel);
        CheckNext(TK_DBCOLON);
        NewLabel(name, GetLabel());
        while (m_T.m_Kind == ';' || m_T.m_Kind == TK_DBCOLON) Statement();  // skipnoopstat
        FindGotos(name);
    }
    // movegotosout: the pending gotos of a block that ended are the block around's, and each
    // is checked against its labels.
    void MoveGotosOut(const stBlock& bl) {
        const uint64_t pending = m_Pending - bl.m_FirstGoto;
        if (pending == 0) return;
        Count(RAW_GOTOS, pending);
        if (bl.m_Upval) Count(RAW_JUMPS, m_PendingJumps - bl.m_JumpsAtEntry);  // patchclose
        const stBlock& outer = Block();
        const size_t labels = m_Labels.size() - outer.m_FirstLabel;
        if (labels == 0) return;
        // The gotos closed: found by the fewer of the gotos and the labels.
        m_Closing.clear();
        uint64_t walked = 0;
        if (pending <= labels) {
            for (uint32_t g = m_LastPending; g != kNone && g >= bl.m_FirstSeq; g = m_Gotos[g].m_Prev) {
                ++m_Work;
                size_t place;
                if (LabelInBlock(m_Gotos[g].m_Name, place)) {
                    m_Closing.push_back(g);
                    walked += place + 1;
                }
            }
            // Every pending goto of the block with a closed one's name closes: from the last,
            // each is the last pending of its name.
            for (uint32_t g : m_Closing) Name(m_Gotos[g].m_Name).m_Goto = m_Gotos[g].m_PreviousOfName;
            std::reverse(m_Closing.begin(), m_Closing.end());
        } else {
            tLargeVector<uint32_t> ofName;
            for (size_t i = outer.m_FirstLabel; i < m_Labels.size(); ++i) {
                ++m_Work;
                PendingOfName(m_Labels[i].m_Name, bl.m_FirstSeq, ofName);
                walked += ofName.size() * (i - outer.m_FirstLabel + 1);
                m_Closing.insert(m_Closing.end(), ofName.begin(), ofName.end());
            }
            std::sort(m_Closing.begin(), m_Closing.end());
            m_Work += m_Closing.size();
        }
        Count(RAW_GOTOS, walked + (pending - m_Closing.size()) * labels);
        CloseAll(m_Closing, outer.m_FirstGoto, false);
    }
    void EnterBlock(bool isLoop) {
        stFunc& fs = Fs();
        stBlock bl;
        bl.m_FirstLabel = m_Labels.size();
        bl.m_FirstGoto = m_Pending;
        bl.m_FirstSeq = static_cast<uint32_t>(m_Gotos.size());
        bl.m_JumpsAtEntry = m_PendingJumps;
        bl.m_NactVar = fs.m_NactVar;
        bl.m_IsLoop = isLoop;
        fs.m_Blocks.push_back(bl);
    }
    void LeaveBlock() {
        stFunc& fs = Fs();
        const stBlock bl = fs.m_Blocks.back();
        const bool inner = fs.m_Blocks.size() > 1;
        if (inner && bl.m_Upval) {
            const uint64_t j = Jump();
            Count(RAW_JUMPS, j);  // patchclose
            PatchToHere(j);
        }
        if (bl.m_IsLoop) {
            // breaklabel: a label named "break", there only while it closes the breaks
            if (m_Labels.size() >= kMostLabelsOrGotos) throw stStop();
            Count(RAW_GOTOS, m_Pending - bl.m_FirstGoto);
            PendingOfName(m_Break, bl.m_FirstSeq, m_Closing);
            CloseAll(m_Closing, bl.m_FirstGoto, true);
        }
        fs.m_Blocks.pop_back();
        RemoveVars(bl.m_NactVar);
        while (m_Labels.size() > bl.m_FirstLabel) {
            Name(m_Labels.back().m_Name).m_Label = m_Labels.back().m_Previous;
            m_Labels.pop_back();
            ++m_Work;
        }
        if (inner)
            MoveGotosOut(bl);
        else if (m_Pending > bl.m_FirstGoto)
            throw stStop();  // a goto with no visible label
    }

    // ---- functions
    void OpenFunc() {
        if (m_Funcs.size() >= static_cast<size_t>(kMostFunctions)) throw stStop();
        if (!m_Funcs.empty() && Fs().m_FunctionsIn++ >= kMostFunctionsIn) throw stStop();  // addprototype
        const int level = m_Funcs.empty() ? 0 : Fs().m_Level + 1;
        m_Funcs.emplace_back();
        stFunc& fs = Fs();
        fs.m_Level = level;
        fs.m_FirstLocal = m_ActVar.size();
        EnterBlock(false);
    }
    void CloseFunc() {
        Code();  // the final return
        LeaveBlock();
        stFunc& fs = Fs();
        for (auto it = fs.m_Upvalues.rbegin(); it != fs.m_Upvalues.rend(); ++it) {
            const stUpvalue& up = m_Upvalues[*it];
            Name(up.m_Name).m_Upvalue = up.m_Previous;
            ++m_Work;
        }
        LevelCost(fs.m_Level, -static_cast<int64_t>(fs.m_Nups));
        m_Funcs.pop_back();
    }
    void MainFunc() {
        OpenFunc();
        Fs().m_IsVararg = true;
        NewUpvalue(Fs(), m_Env);
        Next();
        StatList();
        Check(TK_EOS);
        CloseFunc();
    }
    void Body(stExp& e, bool isMethod) {
        OpenFunc();
        CheckNext('(');
        if (isMethod) {
            NewLocalVar(MadeName("self"));
            AdjustLocalVars(1);
        }
        ParList();
        CheckNext(')');
        StatList();
        if (!TestNext(TK_END)) throw stStop();
        CodeIn(m_Funcs[m_Funcs.size() - 2]);  // codeclosure, in the function around
        e = stExp();
        e.m_K = VNONRELOC;
        CloseFunc();
    }
    void ParList() {
        stFunc& fs = Fs();
        int params = 0;
        if (m_T.m_Kind != ')') {
            do {
                if (m_T.m_Kind == TK_NAME) {
                    NewLocalVar(CheckName());
                    ++params;
                } else if (m_T.m_Kind == TK_DOTS) {
                    Next();
                    fs.m_IsVararg = true;
                } else {
                    throw stStop();
                }
            } while (!fs.m_IsVararg && TestNext(','));
        }
        AdjustLocalVars(params);
    }

    // ---- expressions
    int ExpList(stExp& v) {
        int n = 1;
        Expr(v);
        while (TestNext(',')) {
            Exp2NextReg(v);
            Expr(v);
            ++n;
        }
        return n;
    }
    void FuncArgs(stExp& f) {
        stExp args;
        switch (m_T.m_Kind) {
        case '(':
            Next();
            if (m_T.m_Kind == ')') {
                args.m_K = VVOID;
            } else {
                ExpList(args);
                // luaK_setmultret: no instruction
            }
            if (!TestNext(')')) throw stStop();
            break;
        case '{': Constructor(args); break;
        case TK_STRING:
            m_Constants.StringConstant(m_T.m_String);
            args.m_K = VK;
            Next();
            break;
        default: throw stStop();
        }
        if (!HasMultRet(args.m_K) && args.m_K != VVOID) Exp2NextReg(args);
        Code();
        f = stExp();
        f.m_K = VCALL;
    }
    void PrimaryExp(stExp& v) {
        switch (m_T.m_Kind) {
        case '(':
            Next();
            Expr(v);
            if (!TestNext(')')) throw stStop();
            DischargeVars(v);
            return;
        case TK_NAME: SingleVar(v); return;
        default: throw stStop();
        }
    }
    void FieldSel(stExp& v) {
        Exp2AnyRegUp(v);
        Next();
        stExp key;
        m_Constants.StringConstant(CheckName());
        key.m_K = VK;
        Indexed(v, key);
    }
    void YIndex(stExp& v) {
        Next();
        Expr(v);
        Exp2Val(v);
        CheckNext(']');
    }
    void SuffixedExp(stExp& v) {
        PrimaryExp(v);
        for (;;) {
            switch (m_T.m_Kind) {
            case '.': FieldSel(v); break;
            case '[': {
                stExp key;
                Exp2AnyRegUp(v);
                YIndex(key);
                Indexed(v, key);
                break;
            }
            case ':': {
                Next();
                m_Constants.StringConstant(CheckName());
                Self(v);
                FuncArgs(v);
                break;
            }
            case '(': case TK_STRING: case '{':
                Exp2NextReg(v);
                FuncArgs(v);
                break;
            default: return;
            }
        }
    }
    void SimpleExp(stExp& v) {
        v = stExp();
        switch (m_T.m_Kind) {
        case TK_FLT:
            v.m_K = VKFLT;
            v.m_Float = m_T.m_Float;
            break;
        case TK_INT:
            v.m_K = VKINT;
            v.m_Int = m_T.m_Int;
            break;
        case TK_STRING:
            m_Constants.StringConstant(m_T.m_String);
            v.m_K = VK;
            break;
        case TK_NIL: v.m_K = VNIL; break;
        case TK_TRUE: v.m_K = VTRUE; break;
        case TK_FALSE: v.m_K = VFALSE; break;
        case TK_DOTS:
            if (!Fs().m_IsVararg) throw stStop();
            Code();
            v.m_K = VVARARG;
            break;
        case '{': Constructor(v); return;
        case TK_FUNCTION:
            Next();
            Body(v, false);
            return;
        default: SuffixedExp(v); return;
        }
        Next();
    }
    eBinOpr SubExpr(stExp& v, int limit) {
        EnterLevel();
        const eUnOpr uop = UnaryOperator(m_T.m_Kind);
        if (uop != OPR_NOUNOPR) {
            Next();
            SubExpr(v, kUnaryPriority);
            Prefix(uop, v);
        } else {
            SimpleExp(v);
        }
        eBinOpr op = BinaryOperator(m_T.m_Kind);
        while (op != OPR_NOBINOPR && kPriority[op].m_Left > limit) {
            Next();
            Infix(op, v);
            stExp v2;
            const eBinOpr next = SubExpr(v2, kPriority[op].m_Right);
            Posfix(op, v, v2);
            op = next;
        }
        LeaveLevel();
        return op;
    }
    void Expr(stExp& v) { SubExpr(v, 0); }

    // ---- table constructors
    struct stConsControl {
        stExp m_V;
        int m_ToStore = 0;
    };
    void CloseListField(stConsControl& cc) {
        if (cc.m_V.m_K == VVOID) return;
        Exp2NextReg(cc.m_V);
        cc.m_V.m_K = VVOID;
        if (cc.m_ToStore == kFieldsPerFlush) {
            Code();
            cc.m_ToStore = 0;
        }
    }
    void LastListField(stConsControl& cc) {
        if (cc.m_ToStore == 0) return;
        if (!HasMultRet(cc.m_V.m_K) && cc.m_V.m_K != VVOID) Exp2NextReg(cc.m_V);
        Code();
    }
    void RecField() {
        stExp key, val;
        if (m_T.m_Kind == TK_NAME) {
            m_Constants.StringConstant(CheckName());
            key.m_K = VK;
        } else {
            YIndex(key);
        }
        CheckNext('=');
        Exp2RK(key);
        Expr(val);
        Exp2RK(val);
        Code();
    }
    void Constructor(stExp& t) {
        Code();  // OP_NEWTABLE
        t = stExp();
        t.m_K = VNONRELOC;
        stConsControl cc;
        CheckNext('{');
        do {
            if (m_T.m_Kind == '}') break;
            CloseListField(cc);
            // field
            bool list = true;
            if (m_T.m_Kind == TK_NAME)
                list = Lookahead() != '=';
            else if (m_T.m_Kind == '[')
                list = false;
            if (list) {
                Expr(cc.m_V);
                ++cc.m_ToStore;
            } else {
                RecField();
            }
        } while (TestNext(',') || TestNext(';'));
        if (!TestNext('}')) throw stStop();
        LastListField(cc);
    }

    // ---- statements
    void StatList() {
        while (!BlockFollow(true)) {
            if (m_T.m_Kind == TK_RETURN) {
                Statement();
                return;
            }
            Statement();
        }
    }
    void Block_() {
        EnterBlock(false);
        StatList();
        LeaveBlock();
    }
    void Assignment(const stExp& lh, int nvars) {
        if (!IsVar(lh.m_K)) throw stStop();
        stExp e;
        if (TestNext(',')) {
            stExp nv;
            SuffixedExp(nv);
            // check_conflict walks the targets before it (at most the nesting limit of them)
            if (nv.m_K != VINDEXED) Count(RAW_TARGETS, static_cast<uint64_t>(nvars));
            if (nvars + m_Level > kMostLevels) throw stStop();
            Assignment(nv, nvars + 1);
        } else {
            CheckNext('=');
            const int nexps = ExpList(e);
            if (nexps != nvars) {
                AdjustAssign(nvars, nexps, e);
            } else {
                SetOneRet(e);
                stExp var = lh;
                StoreVar(var, e);
                return;
            }
        }
        e = stExp();
        e.m_K = VNONRELOC;
        stExp var = lh;
        StoreVar(var, e);
    }
    void AdjustAssign(int nvars, int nexps, stExp& e) {
        const int extra = nvars - nexps;
        if (HasMultRet(e.m_K)) {
            // luaK_setreturns: no instruction
        } else {
            if (e.m_K != VVOID) Exp2NextReg(e);
            if (extra > 0) Nil();
        }
    }
    uint64_t Cond() {
        stExp v;
        Expr(v);
        if (v.m_K == VNIL) v.m_K = VFALSE;
        GoIfTrue(v);
        return v.m_F;
    }
    void TestThenBlock(uint64_t& escapeList) {
        Next();
        stExp v;
        Expr(v);
        CheckNext(TK_THEN);
        uint64_t jf;
        if (m_T.m_Kind == TK_GOTO || m_T.m_Kind == TK_BREAK) {
            GoIfFalse(v);
            EnterBlock(false);
            GotoStat(v.m_T);
            while (TestNext(';')) {
            }
            if (BlockFollow(false)) {
                LeaveBlock();
                return;
            }
            jf = Jump();
        } else {
            GoIfTrue(v);
            EnterBlock(false);
            jf = v.m_F;
        }
        StatList();
        LeaveBlock();
        if (m_T.m_Kind == TK_ELSE || m_T.m_Kind == TK_ELSEIF) Concat(escapeList, Jump());
        PatchToHere(jf);
    }
    void IfStat() {
        uint64_t escapeList = 0;
        TestThenBlock(escapeList);
        while (m_T.m_Kind == TK_ELSEIF) TestThenBlock(escapeList);
        if (TestNext(TK_ELSE)) Block_();
        if (!TestNext(TK_END)) throw stStop();
        PatchToHere(escapeList);
    }
    void WhileStat() {
        Next();
        const uint64_t whileInit = GetLabel();
        const uint64_t condExit = Cond();
        EnterBlock(true);
        CheckNext(TK_DO);
        Block_();
        PatchList(Jump(), whileInit);
        if (!TestNext(TK_END)) throw stStop();
        LeaveBlock();
        PatchToHere(condExit);
    }
    void RepeatStat() {
        const uint64_t repeatInit = GetLabel();
        EnterBlock(true);
        EnterBlock(false);
        Next();
        StatList();
        if (!TestNext(TK_UNTIL)) throw stStop();
        const uint64_t condExit = Cond();
        if (Block().m_Upval) Count(RAW_JUMPS, condExit);  // patchclose
        LeaveBlock();
        PatchList(condExit, repeatInit);
        LeaveBlock();
    }
    void Exp1() {
        stExp e;
        Expr(e);
        Exp2NextReg(e);
    }
    void ForBody(int nvars, bool isNum) {
        AdjustLocalVars(3);
        CheckNext(TK_DO);
        uint64_t prep;
        if (isNum) {
            Code();
            prep = 1;
        } else {
            prep = Jump();
        }
        EnterBlock(false);
        AdjustLocalVars(nvars);
        Block_();
        LeaveBlock();
        PatchToHere(prep);
        if (!isNum) Code();  // OP_TFORCALL
        Code();
        PatchList(1, Fs().m_Pc - 2);  // to the loop's first instruction
    }
    void ForNum(uint32_t varName) {
        NewLocalVar(MadeName("(for index)"));
        NewLocalVar(MadeName("(for limit)"));
        NewLocalVar(MadeName("(for step)"));
        NewLocalVar(varName);
        CheckNext('=');
        Exp1();
        CheckNext(',');
        Exp1();
        if (TestNext(',')) {
            Exp1();
        } else {
            m_Constants.IntegerConstant(1);
            Code();
        }
        ForBody(1, true);
    }
    void ForList(uint32_t indexName) {
        int nvars = 4;
        NewLocalVar(MadeName("(for generator)"));
        NewLocalVar(MadeName("(for state)"));
        NewLocalVar(MadeName("(for control)"));
        NewLocalVar(indexName);
        while (TestNext(',')) {
            NewLocalVar(CheckName());
            ++nvars;
        }
        CheckNext(TK_IN);
        stExp e;
        const int nexps = ExpList(e);
        AdjustAssign(3, nexps, e);
        ForBody(nvars - 3, false);
    }
    void ForStat() {
        EnterBlock(true);
        Next();
        const uint32_t varName = CheckName();
        switch (m_T.m_Kind) {
        case '=': ForNum(varName); break;
        case ',': case TK_IN: ForList(varName); break;
        default: throw stStop();
        }
        if (!TestNext(TK_END)) throw stStop();
        LeaveBlock();
    }
    void FuncStat() {
        Next();
        stExp v;
        SingleVar(v);
        bool isMethod = false;
        while (m_T.m_Kind == '.') FieldSel(v);
        if (m_T.m_Kind == ':') {
            isMethod = true;
            FieldSel(v);
        }
        stExp b;
        Body(b, isMethod);
        StoreVar(v, b);
    }
    void LocalFunc() {
        NewLocalVar(CheckName());
        AdjustLocalVars(1);
        stExp b;
        Body(b, false);
    }
    void LocalStat() {
        int nvars = 0;
        do {
            NewLocalVar(CheckName());
            ++nvars;
        } while (TestNext(','));
        stExp e;
        int nexps = 0;
        if (TestNext('=')) nexps = ExpList(e);
        AdjustAssign(nvars, nexps, e);
        AdjustLocalVars(nvars);
    }
    void ExprStat() {
        stExp v;
        SuffixedExp(v);
        if (m_T.m_Kind == '=' || m_T.m_Kind == ',') {
            Assignment(v, 1);
        } else if (v.m_K != VCALL) {
            throw stStop();
        }
    }
    void RetStat() {
        if (!(BlockFollow(true) || m_T.m_Kind == ';')) {
            stExp e;
            const int nret = ExpList(e);
            if (!HasMultRet(e.m_K)) {
                if (nret == 1)
                    Exp2AnyReg(e);
                else
                    Exp2NextReg(e);
            }
        }
        Code();
        TestNext(';');
    }
    void Statement() {
        EnterLevel();
        switch (m_T.m_Kind) {
        case ';': Next(); break;
        case TK_IF: IfStat(); break;
        case TK_WHILE: WhileStat(); break;
        case TK_DO:
            Next();
            Block_();
            if (!TestNext(TK_END)) throw stStop();
            break;
        case TK_FOR: ForStat(); break;
        case TK_REPEAT: RepeatStat(); break;
        case TK_FUNCTION: FuncStat(); break;
        case TK_LOCAL:
            Next();
            if (TestNext(TK_FUNCTION))
                LocalFunc();
            else
                LocalStat();
            break;
        case TK_DBCOLON: {
            Next();
            LabelStat(CheckName());
            break;
        }
        case TK_RETURN:
            Next();
            RetStat();
            break;
        case TK_BREAK:
        case TK_GOTO: GotoStat(Jump()); break;
        default: ExprStat(); break;
        }
        LeaveLevel();
    }

    cScanMemory m_Memory;
    const char* m_Text;
    size_t m_Size;
    cStringPool m_Pool;
    cLexer m_Lexer;
    cConstantTable m_Constants;
    stToken m_T;
    stToken m_Ahead;
    bool m_HasAhead = false;
    uint64_t m_Tokens = 0;
    int m_Level = 0;
    uint32_t m_Env = 0;
    bool m_EnvLexed = false;
    uint32_t m_Break = 0;

    tLargeVector<stFunc> m_Funcs;
    tLargeVector<stLocal> m_ActVar;
    tLargeVector<stUpvalue> m_Upvalues;
    tKeyedRecords<stNameInfo> m_Names;  // by the name's id
    cLevelSums m_LevelSums;
    tLargeVector<stLabel> m_Labels;
    tLargeVector<stGoto> m_Gotos;
    uint32_t m_LastPending = kNone;
    uint64_t m_Pending = 0;
    uint64_t m_PendingJumps = 0;
    tLargeVector<uint32_t> m_Closing;

    uint64_t m_Raw[RAW_KINDS] = {};
    uint64_t m_Work = 0;
};

}  // namespace

}  // namespace compilescan

stCompileCost ScanCompileCost(const char* text, size_t size, size_t mostBytes) {
    try {
        return compilescan::cScan(text, size, mostBytes).Run();
    } catch (const compilescan::cScanMemoryExceeded&) {
        // A budget too small for the scan to begin.
        stCompileCost cost;
        cost.m_TooCostly = cost.m_OverMemory = true;
        return cost;
    }
}

namespace {

constexpr const char* kStepWords[COMPILE_STEP_KINDS] = {
    "walking jump lists (of 'and', 'or' and 'elseif' chains, gotos and loops)",
    "looking names up among the locals and upvalues of the functions around them",
    "matching goto and break statements with labels",
    "comparing constants that Lua hashes alike (numbers, or strings alike in the bytes Lua hashes)",
};
constexpr const char* kStepUnits[COMPILE_STEP_KINDS] = {"jumps passed", "locals and upvalues passed",
                                                        "gotos and labels compared or moved", "constants compared"};

// Tenths of a second, as a share of a compile is told.
std::string Seconds(double nanoseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", nanoseconds / 1e9);
    return text;
}

// A refused compile's time, in hundredths rounded up: a figure past the limit never reads as
// the limit itself.
std::string SecondsPast(double nanoseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::ceil(nanoseconds / 1e7) / 100);
    return text;
}

}  // namespace

std::string CheckCompileCost(const char* text, size_t size, size_t mostBytes) {
    const stCompileCost cost = ScanCompileCost(text, size, mostBytes);
    if (!cost.m_TooCostly) return {};
    const std::string where = "by byte " + std::to_string(cost.m_BytesRead) + " of " + std::to_string(size);
    if (cost.m_OverMemory)
        return "would take the compile-cost check more than " + std::to_string(mostBytes >> 20) +
               " MB to follow (its names, strings and numbers), " + where;
    int most = 0;
    for (int k = 1; k < COMPILE_STEP_KINDS; ++k)
        if (cost.m_Nanoseconds[k] > cost.m_Nanoseconds[most]) most = k;
    const std::string limit = Seconds(stCompileLimits::kMostCompileNanoseconds);
    // The scan stops once the chunk is refused: what it found by then.
    const std::string found = cost.m_ReadToTheEnd
                                  ? "would keep Lua's compiler some " +
                                        SecondsPast(cost.m_TotalNanoseconds + cost.m_TextNanoseconds) +
                                        " (a chunk may take at most " + limit + ")"
                                  : "would keep Lua's compiler past the " + limit + " a chunk may take, " + where;
    // The rest is its other steps and its text.
    const double rest = cost.m_TotalNanoseconds + cost.m_TextNanoseconds - cost.m_Nanoseconds[most];
    return found + ", " + Seconds(cost.m_Nanoseconds[most]) + " of it " + kStepWords[most] + ": " +
           std::to_string(cost.m_Steps[most]) + " " + kStepUnits[most] + ", and " + Seconds(rest) +
           (cost.m_ReadToTheEnd ? " reading the rest of it" : " reading the rest of it so far");
}
