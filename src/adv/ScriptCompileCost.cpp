// The steps of Lua 5.3's compiler (lparser.c, lcode.c, llex.c, ltable.c, lstring.c) whose cost
// grows faster than the text, each measured on one chunk, and how this scan bounds it:
// - A goto (or break) waits in a list until its label comes; the label closes each one by
//   moving every later entry of the list down and walking the list of jumps to it, so n of
//   them cost n*n: 32,000 gotos to one label take seconds. The labels of a block are each
//   checked against the block's others, and every goto against them. Both are counted.
// - An 'and'/'or' chain keeps its jumps in a list that the compiler walks to its end to add
//   each new one, and an if statement does the same with the jump over each elseif: a chain
//   of 40,000 takes seconds. The scan follows expressions (brackets, blocks and the tokens
//   that end an expression) and adds up the length of every such walk.
// - A name is looked up among the active locals and upvalues of its function and of every
//   enclosing one (up to 200 locals and 255 upvalues each, some 200 functions deep): 4 MB of
//   names inside 100 nested functions take half a minute. The scan follows functions, blocks
//   and local declarations and adds up, for every name, what its lookup may walk.
// - Every string, name and number constant of a chunk is a key of one table. Keys that Lua
//   hashes alike share one chain, which every insertion walks and every growth rebuilds:
//   10,000 such keys take over half a second. Numbers hash without a seed (a float by its
//   exponent and upper bits, an integer by its low 32 bits, each modulo the table's size less
//   one), so the scan hashes them as Lua would at every size the table grows through; strings
//   and names of 32 bytes or more hash from a sample of their bytes, so those that agree on it
//   collide whatever the seed, and the scan groups them by it. Constants folded from numbers
//   (2^40 * 3) have values only the compiler knows: each is taken to collide with the most.
// What stays linear (the lexer's strings and numerals, nesting, which Lua stops at 200
// levels, locals and upvalues, which it stops at 200 and 255) is bounded by the loader's size
// limit and the memory cap.
#include "adv/ScriptCompileCost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

enum eToken : int {
    TOK_END_OF_TEXT = 256,
    TOK_ERROR,  // what Lua's lexer refuses: it stops the compile there
    TOK_NAME,
    TOK_NUMBER,
    TOK_STRING,
    TOK_AND,
    TOK_BREAK,
    TOK_DO,
    TOK_ELSE,
    TOK_ELSEIF,
    TOK_END,
    TOK_FALSE,
    TOK_FOR,
    TOK_FUNCTION,
    TOK_GOTO,
    TOK_IF,
    TOK_IN,
    TOK_LOCAL,
    TOK_NIL,
    TOK_NOT,
    TOK_OR,
    TOK_REPEAT,
    TOK_RETURN,
    TOK_THEN,
    TOK_TRUE,
    TOK_UNTIL,
    TOK_WHILE,
    TOK_CONCAT,
    TOK_DOTS,
    TOK_EQ,
    TOK_GE,
    TOK_LE,
    TOK_NE,
    TOK_SHL,
    TOK_SHR,
    TOK_IDIV,
    TOK_DBCOLON,
};

constexpr struct {
    std::string_view m_Word;
    int m_Token;
} kKeywords[] = {{"and", TOK_AND},       {"break", TOK_BREAK},   {"do", TOK_DO},         {"else", TOK_ELSE},
                 {"elseif", TOK_ELSEIF}, {"end", TOK_END},       {"false", TOK_FALSE},   {"for", TOK_FOR},
                 {"function", TOK_FUNCTION}, {"goto", TOK_GOTO}, {"if", TOK_IF},         {"in", TOK_IN},
                 {"local", TOK_LOCAL},   {"nil", TOK_NIL},       {"not", TOK_NOT},       {"or", TOK_OR},
                 {"repeat", TOK_REPEAT}, {"return", TOK_RETURN}, {"then", TOK_THEN},     {"true", TOK_TRUE},
                 {"until", TOK_UNTIL},   {"while", TOK_WHILE}};

// Lua's character classes (lctype.c, without LUA_UCID): ASCII only.
bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
int HexValue(int c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// A number constant as the compiler's table of constants keys it: an integer by itself (Lua
// keys it as a light userdata, hashed by its low 32 bits), a float of integral value as the
// integer it equals (hashed by its low bits), another float as itself.
enum eNumberKey : uint8_t { KEY_INTEGER, KEY_INTEGRAL_FLOAT, KEY_FLOAT, KEY_NONE };
struct stNumber {
    eNumberKey m_Kind = KEY_INTEGER;
    uint64_t m_Bits = 0;  // the integer, or the float's bits
};

stNumber FloatNumber(double d) {
    stNumber n;
    // Lua's luaV_tointeger with exact conversion: integral and within the integers' range.
    if (std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        n.m_Kind = KEY_INTEGRAL_FLOAT;
        n.m_Bits = static_cast<uint64_t>(static_cast<int64_t>(d));
    } else {
        n.m_Kind = KEY_FLOAT;
        std::memcpy(&n.m_Bits, &d, sizeof d);
    }
    return n;
}

stNumber Negated(const stNumber& n) {
    if (n.m_Kind == KEY_INTEGER) return {KEY_INTEGER, 0u - n.m_Bits};
    double d;
    if (n.m_Kind == KEY_INTEGRAL_FLOAT) {
        d = static_cast<double>(static_cast<int64_t>(n.m_Bits));
    } else {
        std::memcpy(&d, &n.m_Bits, sizeof d);
    }
    return FloatNumber(-d);
}

// Lua's luaO_str2num: an integer when the numeral is one that fits (hexadecimal ones wrap
// around), else a float read by the C library, as Lua reads it in this process (`buffer`
// holds the text for it).
bool ReadNumeral(std::string_view text, std::string& buffer, stNumber& out) {
    uint64_t a = 0;
    bool empty = true, fits = true;
    size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (i = 2; i < text.size() && IsHexDigit(text[i]); ++i) {
            a = a * 16 + static_cast<uint64_t>(HexValue(text[i]));
            empty = false;
        }
    } else {
        constexpr uint64_t kMaxBy10 = static_cast<uint64_t>(INT64_MAX) / 10;
        constexpr int kMaxLastDigit = static_cast<int>(static_cast<uint64_t>(INT64_MAX) % 10);
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            const int d = text[i] - '0';
            if (a >= kMaxBy10 && (a > kMaxBy10 || d > kMaxLastDigit)) {
                fits = false;
                break;
            }
            a = a * 10 + static_cast<uint64_t>(d);
            empty = false;
        }
    }
    if (fits && !empty && i == text.size()) {
        out = {KEY_INTEGER, a};
        return true;
    }
    if (text.find_first_of("nN") != std::string_view::npos) return false;  // Lua refuses 'inf' and 'nan'
    buffer.assign(text);
    char* endptr = nullptr;
    const double d = std::strtod(buffer.c_str(), &endptr);
    if (endptr == buffer.c_str() || *endptr != '\0') return false;
    out = FloatNumber(d);
    return true;
}

// Lua's l_hashfloat.
unsigned HashFloat(double n) {
    int e;
    n = std::frexp(n, &e) * -static_cast<double>(INT_MIN);
    if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0)) return 0;
    const unsigned u = static_cast<unsigned>(e) + static_cast<unsigned>(static_cast<int64_t>(n));
    return u <= static_cast<unsigned>(INT_MAX) ? u : ~u;
}

// Where a number key falls in a hash part of `size` nodes (ltable.c's mainposition).
size_t MainPosition(const stNumber& n, size_t size) {
    switch (n.m_Kind) {
    case KEY_INTEGER: return static_cast<uint32_t>(n.m_Bits) % ((size - 1) | 1);
    case KEY_INTEGRAL_FLOAT: return n.m_Bits & (size - 1);
    case KEY_FLOAT: {
        double d;
        std::memcpy(&d, &n.m_Bits, sizeof d);
        return HashFloat(d) % ((size - 1) | 1);
    }
    case KEY_NONE: break;
    }
    return 0;
}

// Strings (and names) at least this long hash from only some of their bytes (luaS_hash).
constexpr size_t kSampledLength = 32;

// The length and the bytes Lua's string hash reads: strings alike in these collide for every seed.
std::string SampledBytes(const std::string& s) {
    std::string sample(sizeof(size_t), '\0');
    const size_t length = s.size();
    std::memcpy(sample.data(), &length, sizeof length);
    const size_t step = (length >> 5) + 1;
    for (size_t l = length; l >= step; l -= step) sample += s[l - 1];
    return sample;
}

// Lua 5.3's lexer (llex.c), as far as cost needs it: the tokens, the values of names and
// strings, and the values of numerals.
class Lexer {
public:
    Lexer(const char* text, size_t size) : m_P(text), m_End(text + size) {}

    int Next() {
        for (;;) {
            m_Start = m_P;
            const int c = Current();
            switch (c) {
            case -1: return TOK_END_OF_TEXT;
            case '\n': case '\r': case ' ': case '\f': case '\t': case '\v': ++m_P; continue;
            case '-':
                if (Peek(1) != '-') return Single();
                m_P += 2;
                if (Current() == '[') {
                    const char* start = m_P;
                    const int sep = SkipSeparator();
                    if (sep >= 0) {
                        if (!ReadLong(sep, false)) return TOK_ERROR;
                        continue;
                    }
                    m_P = start;
                }
                while (Current() != -1 && Current() != '\n' && Current() != '\r') ++m_P;
                continue;
            case '[': {
                const int sep = SkipSeparator();
                if (sep >= 0) return ReadLong(sep, true) ? TOK_STRING : TOK_ERROR;
                if (sep != -1) return TOK_ERROR;
                return '[';
            }
            case '=': return Pair('=', TOK_EQ);
            case '<': return Current(1) == '<' ? Two(TOK_SHL) : Pair('=', TOK_LE);
            case '>': return Current(1) == '>' ? Two(TOK_SHR) : Pair('=', TOK_GE);
            case '/': return Pair('/', TOK_IDIV);
            case '~': return Pair('=', TOK_NE);
            case ':': return Pair(':', TOK_DBCOLON);
            case '"': case '\'': return ReadString(c) ? TOK_STRING : TOK_ERROR;
            case '.':
                if (Peek(1) == '.') {
                    if (Peek(2) == '.') {
                        m_P += 3;
                        return TOK_DOTS;
                    }
                    return Two(TOK_CONCAT);
                }
                if (!IsDigit(Peek(1))) return Single();
                return ReadNumber() ? TOK_NUMBER : TOK_ERROR;
            default:
                if (IsDigit(c)) return ReadNumber() ? TOK_NUMBER : TOK_ERROR;
                if (IsAlpha(c)) return ReadName();
                return Single();
            }
        }
    }

    // The name's or the string's value (valid until the next token), and the numeral's.
    std::string_view m_Text;
    stNumber m_Number;
    // Where the token begins and ends in the text.
    const char* m_Start = nullptr;
    const char* End() const { return m_P; }

private:
    int Current(size_t ahead = 0) const {
        return m_P + ahead < m_End ? static_cast<unsigned char>(m_P[ahead]) : -1;
    }
    int Peek(size_t ahead) const { return Current(ahead); }
    int Single() { return static_cast<unsigned char>(*m_P++); }
    int Two(int token) {
        m_P += 2;
        return token;
    }
    // The token `pair` when the next character is `second`, else the single character.
    int Pair(int second, int pair) { return Current(1) == second ? Two(pair) : Single(); }

    bool AtNewline() const { return Current() == '\n' || Current() == '\r'; }
    // Lua's inclinenumber: one line end, "\n\r" and "\r\n" counting as one.
    void SkipNewline() {
        const int old = Current();
        ++m_P;
        if (AtNewline() && Current() != old) ++m_P;
    }

    // Lua's skip_sep on the bracket at hand: the count of '=' when a second bracket of the
    // same kind follows them, else -count-1 (the brackets and signs are passed either way).
    int SkipSeparator() {
        const int bracket = Current();
        ++m_P;
        int count = 0;
        while (Current() == '=') {
            ++m_P;
            ++count;
        }
        return Current() == bracket ? count : -count - 1;
    }

    bool ReadLong(int sep, bool keep) {
        ++m_P;  // the second bracket
        m_Value.clear();
        if (AtNewline()) SkipNewline();
        for (;;) {
            switch (Current()) {
            case -1: return false;
            case ']': {
                const char* start = m_P;
                if (SkipSeparator() == sep) {
                    ++m_P;
                    m_Text = m_Value;
                    return true;
                }
                if (keep) m_Value.append(start, m_P);
                break;
            }
            case '\n': case '\r':
                if (keep) m_Value += '\n';
                SkipNewline();
                break;
            default:
                if (keep) m_Value += static_cast<char>(Current());
                ++m_P;
            }
        }
    }

    // Lua's luaO_utf8esc.
    void AppendUtf8(unsigned long x) {
        char buffer[8];
        int n = 1;
        if (x < 0x80) {
            buffer[7] = static_cast<char>(x);
        } else {
            unsigned mfb = 0x3f;
            do {
                buffer[8 - (n++)] = static_cast<char>(0x80 | (x & 0x3f));
                x >>= 6;
                mfb >>= 1;
            } while (x > mfb);
            buffer[8 - n] = static_cast<char>((~mfb << 1) | x);
        }
        m_Value.append(buffer + 8 - n, static_cast<size_t>(n));
    }

    bool ReadString(int delimiter) {
        ++m_P;
        m_Value.clear();
        while (Current() != delimiter) {
            const int c = Current();
            if (c == -1 || c == '\n' || c == '\r') return false;
            if (c != '\\') {
                m_Value += static_cast<char>(c);
                ++m_P;
                continue;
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
            case '\n': case '\r': m_Value += '\n'; SkipNewline(); break;
            case 'x':
                if (!IsHexDigit(Current(1)) || !IsHexDigit(Current(2))) return false;
                m_Value += static_cast<char>(HexValue(Current(1)) * 16 + HexValue(Current(2)));
                m_P += 3;
                break;
            case 'u': {
                ++m_P;
                if (Current() != '{' || !IsHexDigit(Current(1))) return false;
                ++m_P;
                unsigned long r = 0;
                while (IsHexDigit(Current())) {
                    if (r > (0x7FFFFFFFu >> 4)) return false;
                    r = (r << 4) + static_cast<unsigned long>(HexValue(Current()));
                    ++m_P;
                }
                if (Current() != '}') return false;
                ++m_P;
                AppendUtf8(r);
                break;
            }
            case 'z':
                ++m_P;
                while (Current() != -1 && IsSpace(Current())) {
                    if (AtNewline())
                        SkipNewline();
                    else
                        ++m_P;
                }
                break;
            default: {
                if (!IsDigit(e)) return false;
                int r = 0;
                for (int i = 0; i < 3 && IsDigit(Current()); ++i, ++m_P) r = 10 * r + Current() - '0';
                if (r > UCHAR_MAX) return false;
                m_Value += static_cast<char>(r);
            }
            }
        }
        ++m_P;
        m_Text = m_Value;
        return true;
    }

    // Lua's read_numeral: digits, points and exponents with their signs, then the value.
    bool ReadNumber() {
        const char* start = m_P;
        const char* exponent = "Ee";
        const int first = Current();
        ++m_P;
        if (first == '0' && (Current() == 'x' || Current() == 'X')) {
            ++m_P;
            exponent = "Pp";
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
        return ReadNumeral(std::string_view(start, static_cast<size_t>(m_P - start)), m_Value, m_Number);
    }

    int ReadName() {
        const char* start = m_P;
        while (IsAlnum(Current())) ++m_P;
        m_Text = std::string_view(start, static_cast<size_t>(m_P - start));
        if (m_Text.size() >= 2 && m_Text.size() <= 8)
            for (const auto& k : kKeywords)
                if (k.m_Word[0] == m_Text[0] && k.m_Word == m_Text) return k.m_Token;
        return TOK_NAME;
    }

    const char* m_P;
    const char* m_End;
    std::string m_Value;  // a string's value, decoded
};

// What the compiler's limits keep small: active locals (MAXVARS), upvalues (MAXUPVAL), nesting
// (LUAI_MAXCCALLS, past which it stops with an error, so nothing after that point compiles).
constexpr int kLuaMostLocals = 200;
constexpr int kLuaMostUpvalues = 255;
constexpr size_t kDeepestScope = 256;
// Folded constants past which their collisions alone would pass the hash limit.
constexpr size_t kMostFolded = 8192;

enum eScope : uint8_t {
    SCOPE_FUNCTION,
    SCOPE_BLOCK,
    SCOPE_LOOP_HEAD,  // 'while' or 'for' before its 'do'
    SCOPE_IF,
    SCOPE_REPEAT,
    SCOPE_PAREN,
    SCOPE_BRACKET,
    SCOPE_BRACE,
};

struct stScope {
    eScope m_Kind;
    int m_Locals = 0;
    // 'and'/'or' of the expression in progress, whose jump lists may still be merged.
    uint64_t m_AndOr = 0;
    // Clauses of an if statement so far.
    uint64_t m_Clauses = 0;
};

// One function being compiled: what a name's lookup may walk in it.
struct stLevel {
    int m_Locals = 0;
    int m_Blocks = 0;
    int m_Upvalues = 0;
};

int LevelWalk(const stLevel& level) {
    return std::min(level.m_Locals, kLuaMostLocals) + level.m_Upvalues + level.m_Blocks;
}

enum eState : uint8_t {
    STATE_NONE,
    STATE_LOCAL_NAME,      // after 'local' or a comma of its names
    STATE_LOCAL_COMMA,     // after one of its names
    STATE_FOR_NAME,
    STATE_FOR_COMMA,
    STATE_FUNCTION_NAME,   // 'function' up to its parameters
    STATE_PARAMETERS,
    STATE_FIELD,           // after '.', ':', 'goto' or '::': a name that is no variable
};

struct stHashGroup {
    uint64_t m_Distinct = 0;
    uint64_t m_Occurrences = 0;
    size_t m_Length = 0;
};

class CostScan {
public:
    CostScan() {
        for (stNumber& r : m_Recent) r.m_Kind = KEY_NONE;
    }

    std::string Run(const char* text, size_t size) {
        Lexer lexer(text, size);
        PushScope(SCOPE_FUNCTION);
        int previous = TOK_END_OF_TEXT;
        for (;;) {
            const int token = lexer.Next();
            if (token == TOK_END_OF_TEXT || token == TOK_ERROR || m_Scopes.size() > kDeepestScope) break;
            Fold(token, previous, lexer);
            if (!m_Why.empty()) return m_Why;
            Step(token, lexer);
            previous = token;
        }
        Fold(TOK_END_OF_TEXT, previous, lexer);
        if (!m_Why.empty()) return m_Why;
        return Judge();
    }

private:
    // ---- names and functions
    stLevel& Level() { return m_Levels.back(); }
    stScope& Top() { return m_Scopes.back(); }
    static bool IsBlock(eScope kind) { return kind <= SCOPE_REPEAT; }

    // Changes the innermost function's counts, keeping the walk of a lookup in step.
    template <class F>
    void ChangeLevel(F change) {
        stLevel& level = Level();
        m_LookupWalk -= static_cast<uint64_t>(LevelWalk(level));
        m_ActiveLocals -= std::min(level.m_Locals, kLuaMostLocals);
        change(level);
        m_LookupWalk += static_cast<uint64_t>(LevelWalk(level));
        m_ActiveLocals += std::min(level.m_Locals, kLuaMostLocals);
    }

    void PushScope(eScope kind) {
        if (kind == SCOPE_FUNCTION) {
            // Its upvalues can only be _ENV and locals of the functions around it.
            stLevel level;
            level.m_Upvalues = std::min(kLuaMostUpvalues, 1 + m_ActiveLocals);
            m_Levels.push_back(level);
            m_LookupWalk += static_cast<uint64_t>(LevelWalk(level));
        }
        if (IsBlock(kind)) ChangeLevel([](stLevel& l) { ++l.m_Blocks; });
        m_Scopes.push_back({kind});
    }

    void PopScope() {
        const stScope scope = Top();
        if (IsBlock(scope.m_Kind))
            ChangeLevel([&](stLevel& l) {
                --l.m_Blocks;
                l.m_Locals -= scope.m_Locals;
            });
        if (scope.m_Kind == SCOPE_FUNCTION) {
            m_LookupWalk -= static_cast<uint64_t>(LevelWalk(Level()));
            m_Levels.pop_back();
        }
        m_Scopes.pop_back();
    }

    void AddLocals(int n) {
        if (!IsBlock(Top().m_Kind)) return;
        Top().m_Locals += n;
        ChangeLevel([n](stLevel& l) { l.m_Locals += n; });
    }

    // ---- constants
    void NoteString(std::string_view value) {
        ++m_StringTokens;
        if (value.size() >= kSampledLength) ++m_Strings[std::string(value)];
    }

    void AddNumber(const stNumber& n) {
        // Scripts repeat a few numbers most: those seen lately are not looked up again.
        stNumber& recent = m_Recent[(n.m_Bits * 0x9E3779B97F4A7C15ull) >> 56];
        if (recent.m_Kind == n.m_Kind && recent.m_Bits == n.m_Bits) return;
        if (!m_Numbers.insert({n.m_Kind, n.m_Bits}).second) {
            recent = n;
            return;
        }
        recent = n;
        m_NumberKeys.push_back({n, m_NumberCount++});
        if (m_NumberKeys.size() > stCompileLimits::kMostNumbers)
            m_Why = "holds more than " + std::to_string(stCompileLimits::kMostNumbers) + " different numbers";
    }
    // A constant folded from the numbers of `text` (from the first numeral, with the unary
    // operators and parentheses before it, to the last): its value is left to the compiler,
    // and the same text folds to the same value, or to its negation when a minus before the
    // parentheses applies to it.
    void AddFoldedNumber(std::string_view text) {
        if (!m_FoldedTexts.insert(text).second) return;
        m_FoldedAt.push_back(m_NumberCount++);
        m_FoldedAt.push_back(m_NumberCount++);
        if (m_FoldedAt.size() > kMostFolded) m_Why = "holds too many numbers that Lua would hash alike";
    }

    void Commit() {
        if (m_Pending && !m_PendingFolded) AddNumber(m_PendingNumber);
        m_Pending = false;
    }

    static bool EndsOperand(int token) {
        switch (token) {
        case TOK_NAME: case TOK_NUMBER: case TOK_STRING: case ')': case ']': case '}':
        case TOK_DOTS: case TOK_NIL: case TOK_TRUE: case TOK_FALSE: case TOK_END: return true;
        default: return false;
        }
    }
    static bool IsArithmetic(int token) {
        switch (token) {
        case '+': case '-': case '*': case '/': case TOK_IDIV: case '%': case '^': case '&': case '|':
        case '~': case TOK_SHL: case TOK_SHR: return true;
        default: return false;
        }
    }

    // The numbers that become constants. A numeral is one as it stands, or negated by a
    // unary minus; when an arithmetic operator joins two, the compiler folds them into a
    // constant of a value this scan does not work out.
    void Fold(int token, int previous, const Lexer& lexer) {
        const bool unary = (token == '-' || token == '~') && !EndsOperand(previous);
        if (token == TOK_NUMBER) {
            if (m_WaitingForRight) {
                AddFoldedNumber(std::string_view(m_PendingStart, static_cast<size_t>(lexer.End() - m_PendingStart)));
                m_Pending = m_PendingFolded = true;
            } else {
                Commit();
                m_PendingStart = m_RunStart ? m_RunStart : lexer.m_Start;
                const bool known = m_Unary == 0 || (m_Unary == 1 && !m_UnaryOther);
                m_Pending = true;
                m_PendingFolded = !known;
                if (known)
                    m_PendingNumber = m_Unary ? Negated(lexer.m_Number) : lexer.m_Number;
                else
                    AddFoldedNumber(std::string_view(m_PendingStart, static_cast<size_t>(lexer.End() - m_PendingStart)));
            }
            m_WaitingForRight = false;
            m_Unary = 0;
            m_UnaryOther = false;
            m_RunStart = nullptr;
        } else if (token == ')') {
            m_RunStart = nullptr;
        } else if (token == '(' || unary) {
            if (!m_WaitingForRight) {
                Commit();
                if (!m_RunStart) m_RunStart = lexer.m_Start;
            }
            if (unary) {
                ++m_Unary;
                if (token == '~') m_UnaryOther = true;
            }
        } else if (IsArithmetic(token) && EndsOperand(previous)) {
            if (m_Pending) m_WaitingForRight = true;
            m_Unary = 0;
            m_UnaryOther = false;
            m_RunStart = nullptr;
        } else {
            Commit();
            m_WaitingForRight = false;
            m_Unary = 0;
            m_UnaryOther = false;
            m_RunStart = nullptr;
        }
    }

    // ---- statements and expressions
    void EndExpression() { Top().m_AndOr = 0; }

    void Step(int token, const Lexer& lexer) {
        switch (m_State) {
        case STATE_NONE: break;
        case STATE_LOCAL_NAME:
            m_State = STATE_NONE;
            if (token == TOK_NAME) {
                NoteString(lexer.m_Text);
                AddLocals(1);
                m_State = STATE_LOCAL_COMMA;
                return;
            }
            if (token == TOK_FUNCTION) AddLocals(1);
            break;
        case STATE_LOCAL_COMMA:
            m_State = STATE_NONE;
            if (token == ',') {
                m_State = STATE_LOCAL_NAME;
                return;
            }
            break;
        case STATE_FOR_NAME:
            m_State = STATE_NONE;
            if (token == TOK_NAME) {
                NoteString(lexer.m_Text);
                AddLocals(1);
                m_State = STATE_FOR_COMMA;
                return;
            }
            break;
        case STATE_FOR_COMMA:
            m_State = STATE_NONE;
            if (token == ',') {
                m_State = STATE_FOR_NAME;
                return;
            }
            break;
        case STATE_FUNCTION_NAME:
            if (token == TOK_NAME) {
                NoteString(lexer.m_Text);
                m_LookupSteps += m_LookupWalk;
                return;
            }
            if (token == '.') return;
            if (token == ':') {
                AddLocals(1);  // self
                return;
            }
            m_State = token == '(' ? STATE_PARAMETERS : STATE_NONE;
            if (token == '(') return;
            break;
        case STATE_PARAMETERS:
            if (token == TOK_NAME) {
                NoteString(lexer.m_Text);
                AddLocals(1);
                return;
            }
            if (token == ',' || token == TOK_DOTS) return;
            m_State = STATE_NONE;
            if (token == ')') return;
            break;
        case STATE_FIELD:
            m_State = STATE_NONE;
            if (token == TOK_NAME) {
                NoteString(lexer.m_Text);
                return;
            }
            break;
        }

        switch (token) {
        case TOK_NAME:
            NoteString(lexer.m_Text);
            m_LookupSteps += m_LookupWalk;
            break;
        case TOK_STRING: NoteString(lexer.m_Text); break;
        case TOK_AND: case TOK_OR:
            m_JumpListSteps += Top().m_AndOr;
            ++Top().m_AndOr;
            break;
        case TOK_GOTO:
            ++m_Jumps;
            EndExpression();
            m_State = STATE_FIELD;
            break;
        case TOK_BREAK:
            ++m_Jumps;
            EndExpression();
            break;
        case TOK_DBCOLON:
            EndExpression();
            if (!m_InLabel) {
                ++m_Labels;
                m_State = STATE_FIELD;
            }
            m_InLabel = !m_InLabel;
            break;
        case '.': case ':': m_State = STATE_FIELD; break;
        case TOK_LOCAL:
            EndExpression();
            m_State = STATE_LOCAL_NAME;
            break;
        case TOK_FUNCTION:
            PushScope(SCOPE_FUNCTION);
            m_State = STATE_FUNCTION_NAME;
            break;
        case TOK_FOR:
            EndExpression();
            PushScope(SCOPE_LOOP_HEAD);
            AddLocals(3);  // the loop's hidden state
            m_State = STATE_FOR_NAME;
            break;
        case TOK_WHILE:
            EndExpression();
            PushScope(SCOPE_LOOP_HEAD);
            break;
        case TOK_IF:
            EndExpression();
            PushScope(SCOPE_IF);
            Top().m_Clauses = 1;
            break;
        case TOK_REPEAT:
            EndExpression();
            PushScope(SCOPE_REPEAT);
            break;
        case TOK_DO:
            EndExpression();
            if (Top().m_Kind == SCOPE_LOOP_HEAD)
                Top().m_Kind = SCOPE_BLOCK;
            else
                PushScope(SCOPE_BLOCK);
            break;
        case TOK_ELSEIF: case TOK_ELSE:
            EndExpression();
            if (Top().m_Kind == SCOPE_IF) {
                // The jump over this clause joins those before it, walking them.
                m_JumpListSteps += Top().m_Clauses;
                if (token == TOK_ELSEIF) ++Top().m_Clauses;
                const int locals = Top().m_Locals;
                AddLocals(-locals);
            }
            break;
        case TOK_END:
            if (IsBlock(Top().m_Kind) && m_Scopes.size() > 1) PopScope();
            break;
        case TOK_UNTIL:
            if (Top().m_Kind == SCOPE_REPEAT && m_Scopes.size() > 1) {
                // The condition still sees the loop's locals: they are counted on until the
                // enclosing block ends.
                const int locals = Top().m_Locals;
                PopScope();
                AddLocals(locals);
            }
            EndExpression();
            break;
        case TOK_THEN: case TOK_RETURN: case TOK_IN: case '=': case ',': case ';': EndExpression(); break;
        case '(': PushScope(SCOPE_PAREN); break;
        case '[': PushScope(SCOPE_BRACKET); break;
        case '{': PushScope(SCOPE_BRACE); break;
        case ')':
            // A parenthesised expression keeps its jump lists into the one around it.
            if (Top().m_Kind == SCOPE_PAREN) {
                const uint64_t andOr = Top().m_AndOr;
                PopScope();
                Top().m_AndOr += andOr;
            }
            break;
        case ']':
            if (Top().m_Kind == SCOPE_BRACKET) PopScope();
            break;
        case '}':
            if (Top().m_Kind == SCOPE_BRACE) PopScope();
            break;
        default: break;
        }
    }

    // ---- the verdict
    // Walks of chains of number keys: at each size the table grows through, the keys it then
    // holds (by their order in the text), grouped by where Lua puts them; each folded
    // constant is taken to join the largest group.
    uint64_t NumberHashSteps() const {
        uint64_t steps = 0;
        const uint64_t keys = m_NumberCount + m_StringTokens + 1;
        std::vector<size_t> positions;
        positions.reserve(m_NumberKeys.size());
        for (uint64_t size = 16; size / 2 < keys && size <= (uint64_t{1} << 32); size *= 2) {
            positions.clear();
            for (const auto& [number, at] : m_NumberKeys)
                if (at < size) positions.push_back(MainPosition(number, static_cast<size_t>(size)));
            std::sort(positions.begin(), positions.end());
            uint64_t largest = 0;
            for (size_t i = 0; i < positions.size();) {
                size_t j = i + 1;
                while (j < positions.size() && positions[j] == positions[i]) ++j;
                const uint64_t g = j - i;
                steps += g * (g - 1);
                largest = std::max(largest, g);
                i = j;
            }
            const uint64_t folded = static_cast<uint64_t>(
                std::lower_bound(m_FoldedAt.begin(), m_FoldedAt.end(), size) - m_FoldedAt.begin());
            steps += folded * (2 * largest + folded);
            if (steps > stCompileLimits::kMostHashSteps) break;
        }
        return steps;
    }

    // Walks of chains of strings that share their sampled bytes: each insertion and each
    // growth walks those before it, and each occurrence those that came first, comparing
    // bytes as long as the strings agree.
    uint64_t StringHashSteps() const {
        std::unordered_map<std::string, stHashGroup> groups;
        for (const auto& [value, occurrences] : m_Strings) {
            stHashGroup& g = groups[SampledBytes(value)];
            ++g.m_Distinct;
            g.m_Occurrences += occurrences;
            g.m_Length = value.size();
        }
        uint64_t steps = 0;
        for (const auto& [sample, g] : groups)
            if (g.m_Distinct > 1)
                steps += (g.m_Occurrences + 2 * g.m_Distinct) * (g.m_Distinct - 1) * (1 + g.m_Length / 32);
        return steps;
    }

    std::string Judge() const {
        using L = stCompileLimits;
        if (m_Jumps > L::kMostJumps)
            return "holds " + std::to_string(m_Jumps) + " goto and break statements (a chunk may hold at most " +
                   std::to_string(L::kMostJumps) + ")";
        if (m_Labels > L::kMostLabels)
            return "holds " + std::to_string(m_Labels) + " labels (a chunk may hold at most " +
                   std::to_string(L::kMostLabels) + ")";
        if (m_JumpListSteps > L::kMostJumpListSteps)
            return "chains too many 'and', 'or' or 'elseif' in one expression or if statement";
        if (m_LookupSteps > L::kMostLookupSteps)
            return "names too many variables among too many locals and nested functions";
        if (NumberHashSteps() > L::kMostHashSteps) return "holds too many numbers that Lua would hash alike";
        if (StringHashSteps() > L::kMostHashSteps)
            return "holds too many strings or names that Lua would hash alike";
        return {};
    }

    std::vector<stScope> m_Scopes;
    std::vector<stLevel> m_Levels;
    int m_ActiveLocals = 0;
    uint64_t m_LookupWalk = 0;
    eState m_State = STATE_NONE;
    bool m_InLabel = false;

    uint64_t m_Jumps = 0;
    uint64_t m_Labels = 0;
    uint64_t m_JumpListSteps = 0;
    uint64_t m_LookupSteps = 0;

    uint64_t m_StringTokens = 0;
    std::unordered_map<std::string, uint64_t> m_Strings;

    struct stKeyHash {
        size_t operator()(const std::pair<int, uint64_t>& k) const {
            return std::hash<uint64_t>()(k.second * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(k.first));
        }
    };
    std::unordered_set<std::pair<int, uint64_t>, stKeyHash> m_Numbers;
    std::vector<std::pair<stNumber, uint64_t>> m_NumberKeys;  // each with its order
    std::vector<uint64_t> m_FoldedAt;
    stNumber m_Recent[256] = {};  // emptied by the constructor
    uint64_t m_NumberCount = 0;
    bool m_Pending = false;        // a numeral that may yet be folded with the next
    bool m_PendingFolded = false;  // it already was
    stNumber m_PendingNumber;
    std::unordered_set<std::string_view> m_FoldedTexts;
    const char* m_PendingStart = nullptr;
    const char* m_RunStart = nullptr;  // of unary operators and parentheses before a numeral
    bool m_WaitingForRight = false;  // an arithmetic operator follows a numeral
    int m_Unary = 0;
    bool m_UnaryOther = false;

    std::string m_Why;
};

}  // namespace

std::string CheckCompileCost(const char* text, size_t size) { return CostScan().Run(text, size); }
