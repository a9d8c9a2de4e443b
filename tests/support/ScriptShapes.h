// Chunks of the shapes script authors write and of the shapes that make Lua's compiler work
// hardest (ScriptCompileCost.h), each made to a size, shared by the compile-cost tests and
// bench_script_steps. Header only: the benchmarks do not link the test support library.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

// `unit` `n` times over.
inline std::string Repeat(const std::string& unit, size_t n) {
    std::string s;
    s.reserve(unit.size() * n);
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
}

// A string of `length` bytes, the `i`th of a family that agree on every byte Lua's string hash
// reads (and so share one hash chain whatever the seed); they differ from their end.
inline std::string SameSample(size_t i, size_t length) {
    std::string s(length, 'a');
    std::string sampled(length, '\0');
    const size_t step = (length >> 5) + 1;
    for (size_t l = length; l >= step; l -= step) sampled[l - 1] = 1;
    for (size_t p = length; p-- > 0 && i;)
        if (!sampled[p]) {
            s[p] = static_cast<char>('a' + i % 26);
            i /= 26;
        }
    return s;
}

// `open`, then `format` for each of 1..n (one unsigned long long each), then `close`.
inline std::string Numbered(const char* format, size_t n, const char* open = "t = {", const char* close = "}\n") {
    std::string s = open;
    char item[160];
    for (size_t i = 1; i <= n; ++i) {
        std::snprintf(item, sizeof item, format, static_cast<unsigned long long>(i));
        s += item;
    }
    return s + close;
}

// `format` with each of 1..n given twice (as i and as a number made from i), lines of a body.
inline std::string Lines(const char* format, size_t n) {
    std::string s;
    char line[320];
    for (size_t i = 1; i <= n; ++i) {
        const auto a = static_cast<unsigned long long>(i), b = static_cast<unsigned long long>(i * 7919 % 1000);
        std::snprintf(line, sizeof line, format, a, b, a, b);
        s += line;
    }
    return s;
}

// 190 locals a0..a189 and a function `say` that takes anything, for scenes that use them.
inline std::string SceneLocals() {
    std::string s = "local function say(...) return select('#', ...) end\nlocal a0 = 0";
    for (int i = 1; i < 190; ++i) s += " local a" + std::to_string(i) + " = " + std::to_string(i);
    return s + "\n";
}

// A shape of script an author writes, `n` its size; `m_QuarterSecond` the n at which plain
// Lua 5.3 compiled it in about a quarter of a second on one core of the machine of 2026 this
// was measured on, or where it reached the 8 MB a script file may hold. Each runs to its end
// with no error, in a state with the standard libraries.
struct stScriptShape {
    const char* m_Name;
    std::string (*m_Make)(size_t n);
    size_t m_QuarterSecond;
};

inline const std::vector<stScriptShape>& ScriptShapes() {
    static const std::vector<stScriptShape> shapes = {
        {"a timetable of folded minutes",
         [](size_t n) {
             return "local events = {\n" + Lines("{at = %llu %% 24 * 60 + %llu %% 60, text = \"event %llu\", w = %llu},\n", n) +
                    "}\nreturn #events\n";
         },
         126976},
        {"a curve of floats",
         [](size_t n) {
             return "local curve = {\n" + Lines("{x = 0.125 * %llu, y = %llu / 3 + 0.5, z = -1.5e-3 * %llu, w = %llu.25},\n", n) +
                    "}\nreturn #curve\n";
         },
         114688},
        {"folded arithmetic",
         [](size_t n) {
             return "local t = {}\n" +
                    Lines("t[%llu] = (%llu * 60 + 30) // 7 + 2^10 - 0x10 * 3 %% 5 + (1 << 4) | %llu & ~%llu\n", n) +
                    "return #t\n";
         },
         104448},
        {"a list of names",
         [](size_t n) { return "local names = {\n" + Lines("\"kaliso_%llu_line_%llu\", \"voice/%llu.ogg\",\n", n) + "}\nreturn #names\n"; },
         186368},
        {"flags of 32 to 40 bytes",
         [](size_t n) {
             return "local flags = {}\n" + Lines("flags[\"scene_%05llu_kaliso_talked_flag_%03llu\"] = %llu > %llu\n", n) +
                    "return flags\n";
         },
         143360},
        {"a long dialogue",
         [](size_t n) {
             return SceneLocals() + Lines("say(a1, \"Line %llu of a very long but ordinary scene, with some words.\", %llu)\n", n) +
                    "return 0\n";
         },
         104448},
        {"talk with many locals",
         [](size_t n) { return SceneLocals() + Lines("say(a%llu, a%llu, \"line %llu\", a189)\n", n) + "return 0\n"; }, 129024},
        {"method calls on an object",
         [](size_t n) {
             return "local adv = setmetatable({}, {__index = function() return function() end end})\n" +
                    Lines("adv:message(\"kaliso\", \"text %llu\", %llu, %llu.5) adv:wait(%llu)\n", n) + "return 0\n";
         },
         129024},
        {"an elseif chain",
         [](size_t n) {
             return "local function pick(x)\n  if x == 0 then return 'none'\n" +
                    Lines("  elseif x == %llu then return 'choice %llu'\n", n) + "  end\nend\nreturn pick(1)\n";
         },
         13056},
        {"an 'or' chain of comparisons",
         [](size_t n) { return "local x = 5\nlocal ok = x == 0" + Lines(" or x == %llu", n) + "\nreturn ok\n"; }, 13312},
        {"an 'and' chain",
         [](size_t n) { return "local a, b = true, 1\nlocal ok = a" + Lines(" and b ~= %llu", n) + "\nreturn ok\n"; }, 13312},
        {"mixed 'and' and 'or'",
         [](size_t n) { return "local a, b = false, 2\nlocal v = a" + Lines(" and %llu or b", n) + "\nreturn v\n"; }, 13312},
        {"loops with break and a continue goto",
         [](size_t n) {
             return "local count, F = 0, {}\n" +
                    Lines("F[%llu] = function() for i = 1, 3 do if i == 2 then goto continue end if i > %llu then break end "
                          "count = count + 1 ::continue:: end end F[%llu]()\n",
                          n) +
                    "return count\n";
         },
         56320},
        {"while and repeat loops",
         [](size_t n) {
             return "local i, j = 0, 0\n" +
                    Lines("while i < %llu do i = i + 1 if i %% 3 == 0 then break end end repeat j = j + 1 until j >= %llu\n", n) +
                    "return i + j\n";
         },
         89088},
        {"closures over many upvalues",
         [](size_t n) {
             return SceneLocals() + "local fs = {}\n" +
                    Lines("fs[#fs + 1] = function(x) return a%llu + a%llu + a100 + a189 + x end\n", n) + "return #fs\n";
         },
         110592},
        {"many small functions",
         [](size_t n) {
             return "local obj = {}\n" + Lines("function obj.f%llu(a, b) local c = a + b * %llu return c, a end\n", n) +
                    "return obj.f1(1, 2)\n";
         },
         129024},
        {"nested tables",
         [](size_t n) {
             return "data = {\n" + Lines("{id = %llu, items = {1, 2, %llu}, pos = {x = %llu, y = -%llu}, tag = 'npc'},\n", n) +
                    "}\nreturn #data\n";
         },
         108544},
        {"string building",
         [](size_t n) {
             return "local name, s = 'kaliso', ''\n" + Lines("s = 'part %llu: ' .. name .. ' has ' .. %llu .. ' of ' .. %llu .. '.' .. %llu\n", n) +
                    "return s\n";
         },
         106496},
        {"deep nesting",
         [](size_t n) {
             std::string unit = ";(function() local x = 0\n";
             for (int d = 0; d < 150; ++d) unit += d % 10 == 0 ? "for i = 1, 1 do\n" : "if x == 0 then\n";
             unit += "x = (function() return function() return 1 end end)()()\n";
             for (int d = 0; d < 150; ++d) unit += "end\n";
             unit += "end)()\n";
             return Repeat(unit, n) + "return 0\n";
         },
         2816},
        {"a scene file of everything",
         [](size_t n) {
             std::string s = SceneLocals() + "local adv = setmetatable({}, {__index = function() return function() end end})\n";
             for (size_t k = 1; k <= n; ++k) {
                 const std::string i = std::to_string(k);
                 s += "function scene" + i + "(who, flag)\n  local x, y = 0.5, " + i + "\n";
                 s += "  if flag == " + i + " and who ~= nil or x > 1 then adv:wait(60 * 2) elseif flag == 2 then "
                      "adv:wait(30) else for j = 1, 3 do x = x + j * 0.5 end end\n";
                 for (int line = 0; line < 8; ++line)
                     s += "  say(a" + std::to_string((k + line) % 190) + ", \"\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF line " + i +
                          " of a long enough message\", " + i + ", " + i + ".25)\n";
                 s += "end\n";
             }
             return s + "return scene1(1, 1)\n";
         },
         9856},
    };
    return shapes;
}

inline const stScriptShape& ScriptShapeNamed(const std::string& name) {
    for (const stScriptShape& shape : ScriptShapes())
        if (name == shape.m_Name) return shape;
    std::abort();
}

// 198 locals of the main function.
inline std::string Locals198() {
    std::string s = "local a0";
    for (int i = 1; i < 198; ++i) s += ",a" + std::to_string(i);
    return s + "\n";
}

// `n` strings of `length` bytes alike in Lua's sample of them, as a list.
inline std::string StringsAlike(size_t n, size_t length) {
    std::string s = "t = {";
    for (size_t i = 0; i < n; ++i) s += "'" + SameSample(i, length) + "',";
    return s + "}\n";
}

// Keys of one hash chain, each as Lua reads it: `n` integers alike in their low 32 bits, integral
// floats alike in their low bits, strings of `length` bytes alike in their sample.
inline std::vector<std::string> IntegersAlike(size_t n) {
    std::vector<std::string> items;
    char item[40];
    for (size_t i = 1; i <= n; ++i) {
        std::snprintf(item, sizeof item, "0x%llx00000000", static_cast<unsigned long long>(i));
        items.push_back(item);
    }
    return items;
}
inline std::vector<std::string> IntegralFloatsAlike(size_t n) {
    std::vector<std::string> items = IntegersAlike(n);
    for (std::string& item : items) item += " + 0.0";
    return items;
}
inline std::vector<std::string> QuotedAlike(size_t n, size_t length) {
    std::vector<std::string> items;
    for (size_t i = 0; i < n; ++i) items.push_back("'" + SameSample(i, length) + "'");
    return items;
}

// A list of the items with `between` different short strings after each: with many between,
// the keys of a chain lie apart in a table many times their number.
inline std::string Spread(const std::vector<std::string>& items, size_t between) {
    std::string s = "t = {";
    size_t filler = 0;
    for (const std::string& item : items) {
        s += item + ",";
        for (size_t k = 0; k < between; ++k) s += "'f" + std::to_string(++filler) + "',";
    }
    return s + "}\n";
}

// `n` integers of one chain, then `n` integers aimed at the nodes that chain takes in the table
// they all fill (the free nodes at its top): each moves a key of the chain, walking it. Or, not
// `aimed`, at nodes the chain leaves free.
inline std::string AimedAtAChain(size_t n, bool aimed = true) {
    size_t size = 1;
    while (size < 2 * n + 8) size *= 2;
    std::vector<std::string> items = IntegersAlike(n);
    for (size_t j = 0; j < n; ++j) items.push_back(std::to_string(aimed ? size - 2 - j : j + 1));
    return Spread(items, 0);
}

// A shape that makes one of Lua's compile steps grow with the square of its size `n`: the
// words a refusal of it names, a size whose compile the scan takes (a fraction of a second),
// and one it refuses (seconds), 0 where Lua's own limits never let it cost that much.
struct stCostlyShape {
    const char* m_Name;
    std::string (*m_Make)(size_t n);
    const char* m_Words;
    size_t m_Taken;
    size_t m_Refused;
};

inline const std::vector<stCostlyShape>& CostlyShapes() {
    static const std::vector<stCostlyShape> shapes = {
        {"an 'and' chain", [](size_t n) { return "local a x = a" + Repeat(" and a", n) + "\n"; }, "jump lists", 6000, 40000},
        {"an 'or' chain", [](size_t n) { return "local a x = a" + Repeat(" or a", n) + "\n"; }, "jump lists", 6000, 40000},
        {"an elseif chain", [](size_t n) { return "local a if a then" + Repeat(" elseif a then", n) + " end\n"; },
         "jump lists", 6000, 40000},
        {"gotos to one label", [](size_t n) { return "do " + Repeat("goto e ", n) + "::e:: end\n"; }, "goto", 6000, 30000},
        {"breaks of one loop", [](size_t n) { return "while true do " + Repeat("break ", n) + "end\n"; }, "goto", 6000, 30000},
        {"labels past pending gotos",
         [](size_t n) {
             std::string s = "do " + Repeat("goto z ", n);
             for (size_t i = 0; i < n; ++i) s += "::l" + std::to_string(i) + ":: x = 1 ";
             return s + "::z:: end\n";
         },
         "goto", 5000, 30000},
        {"labels of one block",
         [](size_t n) {
             std::string s = "do ";
             for (size_t i = 0; i < n; ++i) s += "::l" + std::to_string(i) + ":: x = 1 ";
             return s + "end\n";
         },
         "goto", 32000, 0},
        {"gotos back out of nested blocks",
         [](size_t n) { return "do ::a:: " + Repeat("do ", 100) + Repeat("goto a ", n) + Repeat("end ", 100) + "end\n"; },
         "goto", 32000, 0},
        {"names among 198 locals", [](size_t n) { return Locals198() + Repeat("x = x ", n) + "\n"; }, "looking names up",
         200000, 3000000},
        {"names in 100 nested functions",
         [](size_t n) {
             std::string s;
             for (int d = 0; d < 100; ++d) {
                 s += "local function f" + std::to_string(d) + "() local v0";
                 for (int i = 1; i < 100; ++i) s += ",v" + std::to_string(i);
                 s += "\n";
             }
             return s + Repeat("x = x ", n / 2) + "\n" + Repeat("end ", 100) + "\n";
         },
         "looking names up", 15000, 300000},
        {"integers alike in their low 32 bits", [](size_t n) { return Numbered("0x%llx00000000,", n); }, "constants", 5000,
         30000},
        {"floats alike in their upper bits", [](size_t n) { return Numbered("0x1.00000000%05llxp0,", n); }, "constants", 5000,
         30000},
        {"integral floats alike in their low bits", [](size_t n) { return Numbered("0x%llx00000000 + 0.0,", n); },
         "constants", 5000, 30000},
        {"products the compiler folds", [](size_t n) { return Numbered("4294967296 * %llu,", n); }, "constants", 5000,
         30000},
        {"strings of 41 bytes alike", [](size_t n) { return StringsAlike(n, 41); }, "constants", 6000, 40000},
        {"strings of 1000 bytes alike", [](size_t n) { return StringsAlike(n, 1000); }, "constants", 1500, 15000},
        {"strings of 32 bytes alike", [](size_t n) { return StringsAlike(n, 32); }, "constants", 6000, 40000},
        {"names of 32 bytes alike",
         [](size_t n) {
             std::string s;
             for (size_t i = 0; i < n; ++i) s += SameSample(i, 32) + " = 1\n";
             return s;
         },
         "constants", 6000, 40000},
        {"integers aimed at a chain's nodes", [](size_t n) { return AimedAtAChain(n); }, "constants", 5000, 30000},
        {"integers alike among 25 times as many strings", [](size_t n) { return Spread(IntegersAlike(n), 25); },
         "constants", 3000, 20000},
        {"integral floats alike among 25 times as many strings",
         [](size_t n) { return Spread(IntegralFloatsAlike(n), 25); }, "constants", 3000, 20000},
        {"strings of 41 bytes alike among 25 times as many strings",
         [](size_t n) { return Spread(QuotedAlike(n, 41), 25); }, "constants", 3000, 20000},
        {"strings of 32 bytes alike among 25 times as many strings",
         [](size_t n) { return Spread(QuotedAlike(n, 32), 25); }, "constants", 3000, 20000},
    };
    return shapes;
}

}  // namespace testsupport
