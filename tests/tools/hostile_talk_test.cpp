// Buggy and hostile talk scripts through the game's real path: the replay tool starts stage
// 1-1's talk scene 1 from a loose script in the data folder (where an edited or broken data
// set puts it), or breaks the scripts every scene needs (lib.lua, regData.lua). Each script
// must end its scene with one script error, and the game play on to the replay's last frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/StepGuard.h"
#include "support/Deadline.h"
#include "support/ImageBuilder.h"
#include "support/SaveBuilder.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace {

namespace hostile_talk {

struct stCase {
    const char* m_Name;
    const char* m_File;    // under data_ps4/talk/script/
    const char* m_Source;  // the script, after the byte-order mark
    const char* m_Error;   // a part of the report's first line
};

constexpr const char* kScene = "scenario/talk_01.lua";
// A scene's first lines that give it name(n): n spelt in letters, so that no two of the names
// are one kind of line in the log (which counts each run of digits as one).
constexpr const char* kLetterNames =
    "local abc = {'a','b','c','d','e','f','g','h','i','j','k','l','m',\n"
    "             'n','o','p','q','r','s','t','u','v','w','x','y','z'}\n"
    "local function name(n)\n"
    "  local s = '' repeat s = s .. abc[n % 26 + 1] n = n // 26 until n == 0 return s\n"
    "end\n";
// The replay's arguments for a script the budget must stop: a clock of a minute, so that the
// sanitizers' slow allocations on a busy machine cannot pass its stop to the three-second
// clock, while work the budget missed still meets it.
constexpr const char* kBudgetClock = "--script-clock 60000";
// A table whose every read and write is a C function and whose length is as long as can be.
#define kCProxy \
    "local t = setmetatable({}, {__index = rawlen, __newindex = rawequal, " \
    "__len = function() return math.maxinteger - 1 end}) "

const stCase kCases[] = {
    // The class metatables are out of reach, so their metamethods cannot be handed nil.
    {"MetatableIndex", kScene, "local mt = getmetatable(DrawEffect()) pcall(mt.__index, nil, 'Px')",
     "attempt to index a boolean value (local 'mt')"},
    {"MetatableGc", kScene, "local mt = getmetatable(CADVPoint(1, 2)) pcall(mt.__gc, nil)",
     "attempt to index a boolean value (local 'mt')"},
    {"ClassTableMetatable", kScene, "getmetatable(DrawEffect).__call(5)", "attempt to index a boolean value"},
    // A key of a weak table would outlive its object's finalizer until the next collection, and
    // a script could use the finalized object: no weak table can be made.
    {"FinalizedObjectKept", kScene,
     "local seen = setmetatable({}, {__mode = 'k'})\n"
     "do local e = DrawEffect() e:alpha(0, 1, 1, 0) seen[e] = true end\n"
     "collectgarbage()\n"
     "local kept = next(seen)\n"
     "kept:alpha(0, 1, 1, 0)\n",
     "talk_01.lua:1: bad argument #2 to 'setmetatable' (a weak mode (__mode) is not allowed in talk scripts)"},
    {"FinalizedObjectAsArgument", kScene,
     "local mt = {} local seen = setmetatable({}, mt) mt.__mode = 'k'\n"
     "do seen[DrawEffect()] = true end\n"
     "collectgarbage()\n"
     "DrawEffect():loop(0, 1, next(seen))\n",
     "talk_01.lua:1: a weak mode (__mode) is not allowed in talk scripts"},
    // Lua runs finalizers with every hook off: one that never ended would hold the game.
    {"Finalizer", kScene, "setmetatable({}, {__gc = function() while true do end end})",
     "a finalizer (__gc) is not allowed in talk scripts"},
    {"EndlessLoop", kScene, "while true do end", "talk_01.lua:1: too long without yielding"},
    {"EndlessLoopInLib", "lib.lua", "local n = 0\nwhile true do n = n + 1 end", "lib.lua:2: too long without yielding"},
    {"EndlessLoopInRegData", "regData.lua", "while true do end", "regData.lua:1: too long without yielding"},
    {"EndlessLoopCaught", kScene, "while true do pcall(function() while true do end end) end",
     "too long without yielding"},
    {"EndlessCalls", kScene, "local a = g_ADVObject while true do a:getSelectResult() end",
     "too long without yielding"},
    {"EndlessLibraryLoop", kScene, "local t = {} for i = 1, 1000 do t[i] = -i end while true do table.sort(t) end",
     "too long without yielding"},
    {"RunawayRecursion", kScene, "local function f(n) return 1 + f(n + 1) end f(1)", "stack overflow"},
    {"LoopOverItself", kScene, "local e = DrawEffect() e:alpha(0, 10, 5, 0) e:loop(0, 2, e)",
     "DrawEffect:loop: a loop effect may not run over a list that holds it"},
    {"LoopsOverEachOther", kScene,
     "local a, b = DrawEffect(), DrawEffect() a:alpha(0, 10, 5, 0) b:move(0, 4, 1, 1, 0)\n"
     "a:loop(0, 1, b) b:loop(0, 1, a)",
     "DrawEffect:loop: a loop effect may not run over a list that holds it"},
    {"LoopAddedToItsOwnList", kScene,
     "local e = DrawEffect() e:alpha(0, 10, 5, 0)\n"
     "local o = g_ADVObject:drawImage(0, 'talk/auto.png', CADVPoint(0, 0), CADVRect(0, 0, 64, 55), false)\n"
     "o:SetDrawEffect(e)\n"
     "local f = DrawEffect() f:loop(0, 2, e) o:AddDrawEffect(f)",
     "IDrawObject:AddDrawEffect: a loop effect may not run over a list that holds it"},
    // Each comparison walks two 4 MB strings in one instruction: the budget alone would let
    // the loop run for minutes.
    {"LongStringComparisons", kScene,
     "local s = 'x' for i = 1, 22 do s = s .. s end\n"
     "local a, b, n = s .. 'a', s .. 'b', 0\n"
     "while true do if a < b then n = n + 1 end end",
     "talk_01.lua:3: too long without yielding (stopped by the clock)"},
    // 16 MB of NUL bytes: Lua compares strings piece by piece between NULs, so each
    // comparison is one instruction of some 16 million C calls. The clock ends the stretch at
    // the next instruction or element.
    {"NulStringComparisons", kScene,
     "local s = '\\0' for i = 1, 24 do s = s .. s end while true do if s < s then end end",
     "talk_01.lua:1: too long without yielding (stopped by the clock)"},
    {"SortOfNulStrings", kScene,
     "local s = '\\0' for i = 1, 24 do s = s .. s end local t = {} for i = 1, 1000 do t[i] = s end table.sort(t)",
     "talk_01.lua:1: too long without yielding (stopped by the clock)"},
    // Text read in C: charged per byte, so the budget stops these long before the clock.
    {"ToNumberOfLongTexts", kScene, "local s = ' ' for i = 1, 24 do s = s .. s end while true do tonumber(s) end",
     "talk_01.lua:1: too long without yielding"},
    {"ToNumberInABase", kScene, "local s = 'z' for i = 1, 24 do s = s .. s end while true do tonumber(s, 36) end",
     "talk_01.lua:1: too long without yielding"},
    // load gathers what a reader hands over before compiling it, up to 16 MB.
    {"LoadOfAnEndlessComment", kScene,
     "local c = '-' for i = 1, 24 do c = c .. c end assert(load(function() return c end))",
     "talk_01.lua:1: the chunk is too large (a chunk may hold at most 16 MB)"},
    {"PrintOfLongTexts", kScene,
     "local s = 'x' for i = 1, 24 do s = s .. s end local t = {} for i = 1, 100000 do t[i] = s end\n"
     "print(table.unpack(t))",
     "talk_01.lua:2: print: argument 1 takes the line past 8192 bytes"},
    // Allocations spend the budget; the stop is a loop's, with its line.
    {"AllocatingLoop", kScene, "while true do local x = {} end", "talk_01.lua:1: too long without yielding"},
    {"CollectorSettings", kScene,
     "collectgarbage('stop') collectgarbage('setpause', 0) collectgarbage('setstepmul', 1e9)\n"
     "assert(collectgarbage('isrunning'))\n"
     "while true do local x = {} end",
     "talk_01.lua:3: too long without yielding"},
    // The table functions loop in C, where no instruction runs; through C metamethods nothing
    // is allocated either: only their own charge stops them.
    {"MoveOverAChosenRange", kScene, "table.move({}, 1, math.maxinteger - 1, 1, {})",
     "talk_01.lua:1: too long without yielding"},
    {"InsertThroughCMetamethods", kScene, kCProxy "table.insert(t, 1, 0)", "talk_01.lua:1: too long without yielding"},
    {"RemoveThroughCMetamethods", kScene, kCProxy "table.remove(t, 1)", "talk_01.lua:1: too long without yielding"},
    {"ConcatThroughCMetamethods", kScene, kCProxy "table.concat(t)", "talk_01.lua:1: too long without yielding"},
    {"SortThroughCMetamethods", kScene,
     "local t = setmetatable({}, {__index = rawlen, __newindex = rawequal, __len = function() return 2^31 - 2 end})"
     " table.sort(t)",
     "talk_01.lua:1: too long without yielding"},
    {"SortTooLong", kScene, "table.sort(setmetatable({}, {__len = function() return 2^40 end}))",
     "talk_01.lua:1: bad argument #1 to 'sort' (array too big)"},
    {"LoadWithoutAChunk", kScene, "load(nil)", "talk_01.lua:1: bad argument #1 to 'load' (function expected, got nil)"},
    // 8 MB of text in one message: laid out, some 600 bytes of objects a letter.
    {"LongMessage", kScene,
     "enter(Kaliso, POS_LEFT, 0) local s = 'x ' for i = 1, 22 do s = s .. s end\n"
     "g_ADVObject:messageWithVoice(Kaliso, s, 6, 2)",
     "ADV:messageWithVoice: argument 3 is a text of 8388608 bytes; a text handed to the engine may hold at most 8192 "
     "bytes (8 KB)"},
    {"ManyChoices", kScene,
     "local c = {} for i = 1, 100000 do c[i] = 'choice' end g_ADVObject:setSelectMessage(c)",
     "a table of texts holds more than 8192 bytes in all"},
    {"MemoryHog", kScene, "local s = 'x' while true do s = s .. s end", "not enough memory"},
    // No script code catches the stop or runs after it: pcall and xpcall pass it on, and a
    // message handler never runs for it (Lua's own would run this one with hooks off, for ever).
    {"HandlerLoopsOnTheStop", kScene, "xpcall(error, function() while true do end end)",
     "talk_01.lua:1: too long without yielding"},
    {"HandlerLoopsOnTheStopInRegData", "regData.lua", "xpcall(error, function() while true do end end)",
     "regData.lua:1: too long without yielding"},
    {"TreeOfPcalls", kScene, "local function f() pcall(f) pcall(f) end while true do f() end",
     "talk_01.lua:1: too long without yielding"},
    {"HandlerCallsXpcall", kScene,
     "local function h(m) return xpcall(function() while true do end end, h) end xpcall(error, h)",
     "talk_01.lua:1: too long without yielding"},
    {"HandlerCatchesTheStopOfALoop", kScene,
     "while true do xpcall(function() while true do end end, function() while true do end end) end",
     "talk_01.lua:1: too long without yielding"},
    // A weak-keyed table is settled in one step of the collector, at a cost of the square of a
    // chain of its keys: no weak mode can be set, however it is written.
    {"WeakKeyChain", kScene,
     "local w = setmetatable({}, {__mode = 'k'}) local k = {} for i = 1, 100000 do local n = {} w[n] = k k = n end\n"
     "keep = k collectgarbage()",
     "talk_01.lua:1: bad argument #2 to 'setmetatable' (a weak mode (__mode) is not allowed in talk scripts)"},
    {"WeakModeSetLater", kScene,
     "local mt = {} local w = setmetatable({}, mt) rawset(mt, '__mode', 'k')\n"
     "local k = {} for i = 1, 100000 do local n = {} w[n] = k k = n end keep = k collectgarbage()",
     "talk_01.lua:1: a weak mode (__mode) is not allowed in talk scripts"},
    {"WeakModeThroughItsOwnNewindex", kScene,
     "local mt = setmetatable({}, {__newindex = rawset}) local w = setmetatable({}, mt) mt.__mode = 'k'",
     "talk_01.lua:1: a weak mode (__mode) is not allowed in talk scripts"},
    // Each call doubles the object's list and sorts it: the engine charges that work.
    {"DoublingEffectList", kScene,
     "local e = DrawEffect() e:alpha(0, 10, 5, 0)\n"
     "local o = g_ADVObject:drawImage(0, 'talk/auto.png', CADVPoint(0, 0), CADVRect(0, 0, 64, 55), false)\n"
     "o:SetDrawEffect(e)\n"
     "for i = 1, 40 do o:AddDrawEffect(e) end",
     "talk_01.lua:4: too long without yielding"},
};

struct stRun {
    testsupport::stExit m_End;
    std::vector<std::string> m_Lines;
    std::string m_Err;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// 120 frames of stage 1-1 with talk scene 1 started, on the demo data with one loose script;
// `replayArgs` are added to the replay's. The replay runs under a deadline (a run takes seconds
// under the sanitizers): one whose script a protection no longer stops fails its test, as one
// that outlived it.
stRun RunScript(const testsupport::TempDir& dir, const std::string& file, const std::string& source,
                const std::string& replayArgs = "") {
    std::filesystem::create_symlink(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin", dir / "data.bin");
    dir.WriteFile("data_ps4/talk/script/" + file, "\xEF\xBB\xBF" + source + "\n");
    const std::filesystem::path out = dir / "out.jsonl", err = dir / "err.txt";
    const std::string cmd = std::string(KALISO_REPLAY) + " --folder " + dir.Path().string() +
                            " --stage 1-1 --talk 1 --frames 120 " + replayArgs + " > " + out.string() + " 2> " +
                            err.string();
    stRun run;
    run.m_End = testsupport::RunShell(cmd, static_cast<int>(testsupport::kDeadline.count()));
    std::istringstream lines(ReadText(out));
    for (std::string line; std::getline(lines, line);) run.m_Lines.push_back(line);
    run.m_Err = ReadText(err);
    return run;
}

void PrintTo(const stCase& c, std::ostream* out) { *out << c.m_Name; }

}  // namespace hostile_talk

class HostileTalkScript : public ::testing::TestWithParam<hostile_talk::stCase> {};

TEST_P(HostileTalkScript, EndsItsSceneWithOneErrorAndTheGameGoesOn) {
    const hostile_talk::stCase& c = GetParam();
    // Only what the budget cannot see is left to the clock.
    const char* clock = "(stopped by the clock)";
    const bool budgetStops = !std::strstr(c.m_Error, clock);
    testsupport::TempDir dir;
    const hostile_talk::stRun run =
        hostile_talk::RunScript(dir, c.m_File, c.m_Source, budgetStops ? hostile_talk::kBudgetClock : "");
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe() << "\n" << run.m_Err.substr(0, 2000);
    ASSERT_EQ(run.m_Lines.size(), 121u) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(run.m_Lines.back(), "{\"end\":true,\"frames\":120,\"log_errors\":1}");
    // The scene is over: the stage plays (scene 1) without a talk scene.
    EXPECT_NE(run.m_Lines[119].find("\"scene\":1,"), std::string::npos) << run.m_Lines[119];
    EXPECT_NE(run.m_Lines[119].find("\"adv\":null"), std::string::npos) << run.m_Lines[119];
    EXPECT_EQ(testsupport::CountOf(run.m_Err, "ERROR: "), 1u) << run.m_Err.substr(0, 2000);
    const std::string first = run.m_Err.substr(0, run.m_Err.find('\n'));
    EXPECT_NE(first.find(c.m_Error), std::string::npos) << first;
    if (budgetStops) {
        EXPECT_EQ(first.find(clock), std::string::npos) << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostileTalkScript, ::testing::ValuesIn(hostile_talk::kCases),
                         [](const ::testing::TestParamInfo<hostile_talk::stCase>& info) {
                             return std::string(info.param.m_Name);
                         });

// Pictures: scripts that load pictures past what the session may hold. None is a script error:
// the run plays to its end, and the log says a picture was refused only where one must be.
namespace hostile_pictures {

// A picture of one colour, 1 bit a pixel in the file: small however large, 4 bytes a pixel
// once decoded.
std::string FlatPng(int width, int height) {
    return testsupport::PngStart(width, height, 1, 3) + testsupport::PngChunk("PLTE", std::string(3, '\x40')) +
           testsupport::PngChunk("IDAT", testsupport::PngZeroImageData(width, height, 1, 3)) +
           testsupport::PngChunk("IEND", "");
}

struct stPictureRun {
    testsupport::stExit m_End;
    std::vector<std::string> m_Lines;
    std::string m_Err;
    std::string m_Log;
    // The log's lines about refused pictures.
    std::vector<std::string> Refusals() const {
        std::vector<std::string> out;
        std::istringstream lines(m_Log);
        for (std::string line; std::getline(lines, line);)
            if (line.find("talk pictures: ") != std::string::npos) out.push_back(line);
        return out;
    }
};

// The replay over the demo data with the loose files written, on a stage with talk scene N (or
// none), fed the input given, under a deadline as above.
stPictureRun Run(const testsupport::TempDir& dir, const char* stage, int talk, int frames, const std::string& input) {
    std::filesystem::create_symlink(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin", dir / "data.bin");
    const std::filesystem::path out = dir / "out.jsonl", err = dir / "err.txt", saves = dir / "saves";
    std::string cmd = std::string(KALISO_REPLAY) + " --folder " + dir.Path().string() + " --stage " + stage +
                      " --frames " + std::to_string(frames) + " --save-out " + saves.string();
    if (talk >= 0) cmd += " --talk " + std::to_string(talk);
    if (!input.empty()) {
        dir.WriteFile("input.txt", input);
        cmd += " --input " + (dir / "input.txt").string();
    }
    stPictureRun run;
    run.m_End = testsupport::RunShell(cmd + " > " + out.string() + " 2> " + err.string(),
                                      static_cast<int>(testsupport::kDeadline.count()));
    std::istringstream lines(hostile_talk::ReadText(out));
    for (std::string line; std::getline(lines, line);) run.m_Lines.push_back(line);
    run.m_Err = hostile_talk::ReadText(err);
    run.m_Log = hostile_talk::ReadText(saves / "Log.txt");
    return run;
}

void WriteScript(const testsupport::TempDir& dir, const std::string& file, const std::string& source) {
    dir.WriteFile("data_ps4/talk/script/" + file, "\xEF\xBB\xBF" + source + "\n");
}

void ExpectPlayedToTheEnd(const stPictureRun& run, int frames) {
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe() << "\n" << run.m_Err.substr(0, 2000);
    ASSERT_EQ(run.m_Lines.size(), static_cast<size_t>(frames) + 1) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(run.m_Lines.back(), "{\"end\":true,\"frames\":" + std::to_string(frames) + ",\"log_errors\":0}");
}

// The log told of a refused picture once, in a line that says `saying`.
void ExpectOneRefusal(const stPictureRun& run, const std::string& saying) {
    const std::vector<std::string> refused = run.Refusals();
    ASSERT_EQ(refused.size(), 1u) << run.m_Log;
    EXPECT_NE(refused[0].find(saying), std::string::npos) << refused[0];
}

}  // namespace hostile_pictures

// A picture larger than the session may hold, however small its file (8192 x 8192: 256 MB
// decoded), and a file of 1 GB behind a small picture's header: each is refused from its header
// and length, and the log says so once.
TEST(HostileTalkPictures, APictureOrFileLargerThanTheBoundIsRefused) {
    for (const char* file : {"big.png", "huge.png"}) {
        SCOPED_TRACE(file);
        testsupport::TempDir dir;
        if (std::string(file) == "big.png") {
            dir.WriteFile("data_ps4/talk/bg/big.png", hostile_pictures::FlatPng(8192, 8192));
        } else {
            dir.WriteFile("data_ps4/talk/bg/huge.png", hostile_pictures::FlatPng(16, 16));
            std::filesystem::resize_file(dir / "data_ps4/talk/bg/huge.png", uintmax_t(1) << 30);
        }
        hostile_pictures::WriteScript(dir, hostile_talk::kScene,
                                      "for i = 1, 3 do\n"
                                      "  g_ADVObject:drawImage(0, 'talk/bg/" + std::string(file) +
                                          "', CADVPoint(0, 0), CADVRect(0, 0, 16, 16), false)\n"
                                      "  g_ADVObject:wait(1)\n"
                                      "end\n"
                                      "while true do g_ADVObject:wait(1) end");
        const hostile_pictures::stPictureRun run = hostile_pictures::Run(dir, "1-1", 1, 120, "");
        hostile_pictures::ExpectPlayedToTheEnd(run, 120);
        hostile_pictures::ExpectOneRefusal(run, "talk pictures: talk/bg/" + std::string(file) + " (");
    }
}

// Thirty scenes on the hub (up pressed at its first talk spot again and again), each drawing six
// pictures no scene drew before, 4 MB each decoded: 720 MB in all, shown a few at a time. The
// pictures of the scenes before are freed to make room, so every scene shows all of its own.
TEST(HostileTalkPictures, ALongSessionKeepsShowingItsPictures) {
    testsupport::TempDir dir;
    const std::string picture = hostile_pictures::FlatPng(1024, 1024);
    for (int i = 1; i <= 180; ++i) dir.WriteFile("data_ps4/talk/bg/p" + std::to_string(i) + ".png", picture);
    hostile_pictures::WriteScript(dir, "scenario/talk_00_opening.lua",
                                  "n = (n or 0) + 1\n"
                                  "for i = 1, 6 do\n"
                                  "  g_ADVObject:drawImage(0, 'talk/bg/p' .. ((n - 1) * 6 + i) .. '.png', CADVPoint(0, 0),\n"
                                  "                        CADVRect(0, 0, 16, 16), false)\n"
                                  "end\n"
                                  "g_ADVObject:wait(2)\n"
                                  "print('scene ' .. n)");
    // Walk right to the talk spot, then press up every 12 frames.
    std::string input = "10 RIGHT\n62 -\n";
    for (int k = 0; k < 30; ++k) input += std::to_string(90 + k * 12) + " UP\n" + std::to_string(92 + k * 12) + " -\n";
    const hostile_pictures::stPictureRun run = hostile_pictures::Run(dir, "1-0", -1, 460, input);
    hostile_pictures::ExpectPlayedToTheEnd(run, 460);
    EXPECT_NE(run.m_Err.find("scene 30\n"), std::string::npos) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(run.Refusals(), std::vector<std::string>{}) << run.m_Log;
}

// The set-up caches sixty pictures of 4 MB (240 MB): nothing holds them, so the later make room
// and none is refused. The scene then draws them all and holds them on screen: past what the
// session may hold, the rest are refused, and the log says so once, naming the scene.
TEST(HostileTalkPictures, PicturesTheSetUpCachedCountWhenTheSceneHoldsThem) {
    testsupport::TempDir dir;
    const std::string picture = hostile_pictures::FlatPng(1024, 1024);
    for (int i = 1; i <= 60; ++i) dir.WriteFile("data_ps4/talk/bg/p" + std::to_string(i) + ".png", picture);
    hostile_pictures::WriteScript(dir, "regData.lua",
                                  "for i = 1, 60 do g_ADVObject:createCache('talk/bg/p' .. i .. '.png') end");
    hostile_pictures::WriteScript(dir, hostile_talk::kScene,
                                  "for i = 1, 60 do\n"
                                  "  g_ADVObject:drawImage(0, 'talk/bg/p' .. i .. '.png', CADVPoint(0, 0),\n"
                                  "                        CADVRect(0, 0, 16, 16), false)\n"
                                  "end\n"
                                  "while true do g_ADVObject:wait(1) end");
    const hostile_pictures::stPictureRun run = hostile_pictures::Run(dir, "1-1", 1, 120, "");
    hostile_pictures::ExpectPlayedToTheEnd(run, 120);
    hostile_pictures::ExpectOneRefusal(run, "not loaded in talk/script/scenario/talk_01.lua");
}

// A loop of 8 KB lines: the scene writes its allowance and one line that says the rest is
// dropped, then the budget stops it.
TEST(HostileTalkReport, PrintIsBounded) {
    testsupport::TempDir dir;
    const hostile_talk::stRun run = hostile_talk::RunScript(
        dir, hostile_talk::kScene, "local s = 'x' for i = 1, 13 do s = s .. s end while true do print(s) end",
        hostile_talk::kBudgetClock);
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe();
    ASSERT_EQ(run.m_Lines.size(), 121u);
    EXPECT_EQ(run.m_Lines.back(), "{\"end\":true,\"frames\":120,\"log_errors\":1}");
    EXPECT_LT(run.m_Err.size(), size_t{300} << 10);
    EXPECT_EQ(
        testsupport::CountOf(run.m_Err, "print: the scene has printed all it may (256 KB); the rest is dropped\n"), 1u);
    EXPECT_EQ(testsupport::CountOf(run.m_Err, "ERROR: talk/script/scenario/talk_01.lua:1: too long without yielding\n"),
              1u);
}

// A scene that registers characters from a folder outside the data, a thousand a frame, each of
// a name of its own (so that no line repeats another): the log once grew by megabytes a second.
// The log of the start before (written before the log had a bound, 6 MB) is kept cut to its
// last part, this start's log stops at its bound, and the shutdown's line still comes last.
TEST(HostileTalkLog, AFloodingSceneLeavesTheLogFilesWithinTheirBound) {
    testsupport::TempDir dir;
    std::string older;
    for (int i = 0; older.size() < (size_t{6} << 20); ++i) older += "a line of the start before, " + std::to_string(i) + "\n";
    dir.WriteFile("save/Log.txt", older);
    hostile_pictures::WriteScript(dir, hostile_talk::kScene,
                                  std::string(hostile_talk::kLetterNames) +
                                      "local n = 0\n"
                                      "while true do\n"
                                      "  for i = 1, 1000 do n = n + 1 g_ADVObject:regChara('Ghost' .. name(n), '../outside', 'Ghost') end\n"
                                      "  g_ADVObject:wait(1)\n"
                                      "end");
    const hostile_pictures::stPictureRun run = hostile_pictures::Run(dir, "1-1", 1, 120, "");
    hostile_pictures::ExpectPlayedToTheEnd(run, 120);
    const std::filesystem::path saves = dir / "saves";
    const uintmax_t now = std::filesystem::file_size(saves / "Log.txt");
    const uintmax_t before = std::filesystem::file_size(saves / "Log.old.txt");
    EXPECT_LE(now, uintmax_t{4} << 20);
    EXPECT_LE(before, uintmax_t{4} << 20);
    EXPECT_EQ(run.m_Log.substr(run.m_Log.size() - 16), ": kit shut down\n");
    EXPECT_EQ(testsupport::CountOf(run.m_Log, ": the log is full: the lines from here on are left out and counted, "
                                              "but for the first error of each kind\n"),
              1u);
    EXPECT_EQ(testsupport::CountOf(run.m_Log, ": the full log left out "), 1u);
    const std::string kept = hostile_talk::ReadText(saves / "Log.old.txt");
    EXPECT_EQ(kept.substr(0, kept.find('\n')),
              std::to_string(older.size() - (kept.size() - kept.find('\n') - 1)) + " bytes before this line were left out");
    EXPECT_EQ(kept.substr(kept.size() - 20), older.substr(older.size() - 20));
}

// A scene that floods the log to full, each line of its own kind (6 MB over 24 frames), and then
// fails (indexes nil): its error was left out of the log, on standard error alone. It is written
// once the log is full, and the shutdown's line still comes last.
TEST(HostileTalkLog, ASceneThatFloodsTheLogAndThenFailsHasItsErrorInTheLog) {
    testsupport::TempDir dir;
    hostile_pictures::WriteScript(dir, hostile_talk::kScene,
                                  std::string(hostile_talk::kLetterNames) +
                                      "local far = 'o' for i = 1, 10 do far = far .. far end far = '../' .. far\n"
                                      "local n = 0\n"
                                      "for frame = 1, 24 do\n"
                                      "  for i = 1, 250 do n = n + 1 g_ADVObject:regChara('Ghost' .. name(n), far, 'Ghost') end\n"
                                      "  g_ADVObject:wait(1)\n"
                                      "end\n"
                                      "local t = nil\n"
                                      "t.x = 1");
    const hostile_pictures::stPictureRun run = hostile_pictures::Run(dir, "1-1", 1, 120, "");
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe() << "\n" << run.m_Err.substr(0, 2000);
    ASSERT_EQ(run.m_Lines.size(), 121u) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(run.m_Lines.back(), "{\"end\":true,\"frames\":120,\"log_errors\":1}");
    const std::string report = "ERROR: talk/script/scenario/talk_01.lua:13: attempt to index a nil value (local 't')\n";
    const std::string error = ": error: talk script: " + report;
    EXPECT_EQ(testsupport::CountOf(run.m_Err, report), 1u) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(testsupport::CountOf(run.m_Log, error), 1u);
    const size_t full = run.m_Log.find(": the log is full: ");
    ASSERT_NE(full, std::string::npos);
    EXPECT_GT(run.m_Log.find(error), full);
    EXPECT_LE(run.m_Log.size(), size_t{4} << 20);
    EXPECT_EQ(run.m_Log.substr(run.m_Log.size() - 16), ": kit shut down\n");
}

// A character's name that holds line breaks stays within its one line of the log: a scene once
// wrote lines that read as the game's own.
TEST(HostileTalkLog, ANameThatHoldsLineBreaksStaysInItsLine) {
    testsupport::TempDir dir;
    hostile_pictures::WriteScript(dir, hostile_talk::kScene,
                                  "g_ADVObject:regChara('Ghost\\n0000000001: kit shut down\\r\\n', '../outside', 'Ghost')\n"
                                  "while true do g_ADVObject:wait(1) end");
    const hostile_pictures::stPictureRun run = hostile_pictures::Run(dir, "1-1", 1, 120, "");
    hostile_pictures::ExpectPlayedToTheEnd(run, 120);
    EXPECT_EQ(testsupport::CountOf(run.m_Log, "kit shut down"), 2u) << run.m_Log;
    EXPECT_EQ(testsupport::CountOf(run.m_Log, ": talk character Ghost\\n0000000001: kit shut down\\r\\n: the folder "),
              1u)
        << run.m_Log;
    EXPECT_EQ(run.m_Log.substr(run.m_Log.size() - 16), ": kit shut down\n");
}

// Scenes an author writes, which plain Lua compiles in a fraction of a second, each at its
// largest: a timetable of folded minutes, a dialogue over 197 locals, 8 MB of dialogue lines, a
// numeral of 8 MB folded 4,200 times, and a load of 16 MB that Lua refuses at once (too many
// syntax levels). Each compiles and runs (the load answering nil and Lua's reason) with no
// error, and the game plays on to the replay's last frame.
TEST(HostileTalkCompile, ScenesThatLuaCompilesQuicklyLoadAndRun) {
    std::string timetable = "local events = {\n";
    for (int i = 0; i < 3000; ++i)
        timetable += "{at = " + std::to_string(i % 24) + "*60 + " + std::to_string(i * 7 % 60) + ", text = \"event " +
                     std::to_string(i) + "\"},\n";
    timetable += "}\nprint('timetable', #events)";
    std::string locals;
    for (int k = 0; k < 197; ++k) locals += "local C" + std::to_string(k) + " = " + std::to_string(k) + "\n";
    locals += "local function say(a, b, c) end\n";
    for (int i = 0; i < 30000; ++i)
        locals += "say(C" + std::to_string(i * 37 % 197) + ", C" + std::to_string(i * 11 % 197) + ", \"line " +
                  std::to_string(i % 10) + "\")\n";
    locals += "print('locals', 30000)";
    std::string dialogue = "local function say(...) end\n";
    for (int n = 1; dialogue.size() < (size_t{8} << 20) - 200; ++n)
        dialogue += "say(Kaliso, \"Line " + std::to_string(n) + " of a very long but ordinary scene, with some words.\", " +
                    std::to_string(n) + ")\n";
    dialogue += "print('dialogue', 1)";
    std::string numeral = "local x = " + std::string((size_t{8} << 20) - 10000, '1');
    for (int i = 0; i < 4200; ++i) numeral += "+1";
    numeral += "\nprint('numeral', x)";
    const std::string load =
        "local c = '~' for i = 1, 24 do c = c .. c end\n"
        "local p = '' for i = 1, 4200 do p = p .. '+1' end\n"
        "local f, why = load('x=' .. c .. '1' .. p)\n"
        "print('load', f, why)";
    const struct {
        const std::string& m_Source;
        std::vector<std::string> m_Printed;
    } scenes[] = {
        {timetable, {"timetable\t3000\n"}},
        {locals, {"locals\t30000\n"}},
        {dialogue, {"dialogue\t1\n"}},
        {numeral, {"numeral\tinf\n"}},
        {load, {"load\tnil\t[string \"x=~~~", "\"]:1: too many C levels (limit is 200) in main function near '~'\n"}},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.m_Printed[0]);
        testsupport::TempDir dir;
        const hostile_talk::stRun run = hostile_talk::RunScript(dir, hostile_talk::kScene, scene.m_Source);
        ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe() << "\n" << run.m_Err.substr(0, 2000);
        ASSERT_EQ(run.m_Lines.size(), 121u) << run.m_Err.substr(0, 2000);
        EXPECT_EQ(run.m_Lines.back(), "{\"end\":true,\"frames\":120,\"log_errors\":0}") << run.m_Err.substr(0, 2000);
        for (const std::string& printed : scene.m_Printed)
            EXPECT_NE(run.m_Err.find(printed), std::string::npos) << run.m_Err.substr(0, 2000);
    }
    EXPECT_LE(numeral.size() + 3, size_t{8} << 20);
}

// A scene hands load 16 MB of different names, ending in a costly 'and' chain: the compile-cost
// scan follows millions of names within its budget, and load answers nil and why (the game's
// memory is a benchmark's to measure; the clock is held off, as the sanitizers slow the scan
// several times over). The names come from files of long strings, read over a few frames.
TEST(HostileTalkCompile, ALoadOfMillionsOfNamesAnswersNilAndWhy) {
    testsupport::TempDir dir;
    const std::string first = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    const std::string rest = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    size_t i = 0;
    for (int part = 1; part <= 8; ++part) {
        std::string names = part == 1 ? "t={" : "";
        while (names.size() < (size_t{2} << 20) - 40000) {
            size_t n = i++;
            const char a = rest[n % 63], b = rest[n / 63 % 63], c = rest[n / 3969 % 63];
            names += first[n / 250047 % 27];
            names += {c, b, a, ','};
        }
        if (part == 8) names += "}";
        dir.WriteFile("data_ps4/talk/script/part" + std::to_string(part) + ".lua",
                      "\xEF\xBB\xBFreturn [=[" + names + "]=]\n");
    }
    const hostile_talk::stRun run = hostile_talk::RunScript(
        dir, hostile_talk::kScene,
        "local parts = {}\n"
        "for i = 1, 8 do parts[i] = loadfile('talk/script/part' .. i .. '.lua')() g_ADVObject:wait(1) end\n"
        "local t = {} for k = 1, 40000 do t[k] = 'a' end\n"
        "parts[9] = '\\nlocal a local b x = ' .. table.concat(t, ' and ') .. '\\n'\n"
        "g_ADVObject:wait(1)\n"
        "local k = 0\n"
        "local f, why = load(function() k = k + 1 local p = parts[k] parts[k] = nil return p end)\n"
        "print('load', f, why)",
        hostile_talk::kBudgetClock);
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe() << "\n" << run.m_Err.substr(0, 2000);
    ASSERT_EQ(run.m_Lines.size(), 121u) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(run.m_Lines.back(), "{\"end\":true,\"frames\":120,\"log_errors\":0}") << run.m_Err.substr(0, 2000);
    EXPECT_NE(run.m_Err.find("load\tnil\tthe chunk would "), std::string::npos) << run.m_Err.substr(0, 2000);
    EXPECT_GT(i, size_t{3000000});
}

// The replay's --script-clock reaches the talk scripts' stretches: a loop of half the budget,
// some milliseconds on any machine, meets a clock of one millisecond (the set-up's stretches
// may meet it first), where the game's own clock lets it end.
TEST(HostileTalkReport, TheReplaysScriptClockTimesTheStretches) {
    testsupport::TempDir dir;
    const hostile_talk::stRun run = hostile_talk::RunScript(
        dir, hostile_talk::kScene, "for i = 1, 5000000 do end error('the loop ended')", "--script-clock 1");
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe();
    EXPECT_EQ(testsupport::CountOf(run.m_Err, "ERROR: "), 1u) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(testsupport::CountOf(run.m_Err, ": too long without yielding (stopped by the clock)\n"), 1u)
        << run.m_Err.substr(0, 2000);
}

// The set-up may give the globals metamethods that loop or allocate without end. The engine stores
// its own globals after the set-up scripts, outside any stretch, where such a metamethod would
// run with no budget, clock or cap: it stores them raw, and the scene plays through.
TEST(HostileTalkSetUp, GlobalsMetamethodsNeverRunOutsideAStretch) {
    const char* const kMetamethods[] = {
        "__newindex = function() while true do end end",
        "__index = function() while true do end end",
        "__newindex = function(t, k, v) local s = {} for i = 1, 1e8 do s[i] = i end rawset(t, k, v) end",
        "__index = function() local s = {} for i = 1, 1e8 do s[i] = i end end",
    };
    const std::string setUp = hostile_talk::ReadText(std::filesystem::path(KALISO_DEMO_TALK_SCRIPTS) / "regData.lua");
    for (const char* metamethod : kMetamethods) {
        SCOPED_TRACE(metamethod);
        testsupport::TempDir dir;
        const hostile_talk::stRun run =
            hostile_talk::RunScript(dir, "regData.lua", setUp + "\nsetmetatable(_G, {" + metamethod + "})");
        ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe() << "\n" << run.m_Err.substr(0, 2000);
        ASSERT_EQ(run.m_Lines.size(), 121u) << run.m_Err.substr(0, 2000);
        EXPECT_EQ(run.m_Lines.back(), "{\"end\":true,\"frames\":120,\"log_errors\":0}") << run.m_Err.substr(0, 2000);
    }
}

// A step no clock reaches ends the run by the last resort: its own exit code, the report naming
// the script, and the saves as they stood before the frame that did not end, every other slot as
// it was read. Here the clock is held off and the limit brought near: comparisons of two 4 MB
// strings, each one instruction the budget barely sees.
TEST(HostileTalkLastResort, AStepPastTheLimitEndsTheRunWithItsSaves) {
    testsupport::TempDir dir;
    cSaveData played;
    played.m_World[1] = 2;
    played.m_Stage[1] = 3;
    played.m_Progress[1] = 7;
    played.m_Money[1] = 321;
    dir.WriteFile("save/save.dat", EncodeSaveData(played));
    const std::filesystem::path saves = dir / "saves";
    const hostile_talk::stRun run = hostile_talk::RunScript(
        dir, hostile_talk::kScene,
        "local s = 'x' for i = 1, 22 do s = s .. s end local a, b = s .. 'a', s .. 'b'\n"
        "while true do if a < b then end end",
        "--script-clock 600000 --script-guard 5000 --save-out " + saves.string());
    ASSERT_FALSE(run.m_End.timedOut) << run.m_End.Describe();
    ASSERT_TRUE(WIFEXITED(run.m_End.status)) << run.m_End.Describe();
    EXPECT_EQ(WEXITSTATUS(run.m_End.status), EXIT_SCRIPT_STEP_TOO_LONG) << run.m_Err.substr(0, 2000);
    ASSERT_FALSE(run.m_Lines.empty());
    const std::string& end = run.m_Lines.back();
    EXPECT_EQ(end.rfind("{\"end\":true,\"frames\":", 0), 0u) << end;
    EXPECT_NE(end.find(",\"log_errors\":1,\"exit\":4}"), std::string::npos) << end;
    const std::string report =
        "The talk script talk/script/scenario/talk_01.lua was stopped: a single step of it ran past the limit of 5 s";
    EXPECT_NE(run.m_Err.find(report), std::string::npos) << run.m_Err.substr(0, 2000);
    EXPECT_NE(hostile_talk::ReadText(saves / "Log.txt").find("error: " + report), std::string::npos);
    const auto back = testsupport::DecodedSaveData(hostile_talk::ReadText(saves / "save.dat"));
    EXPECT_EQ(back->m_World[1], 2);
    EXPECT_EQ(back->m_Stage[1], 3);
    EXPECT_EQ(back->m_Progress[1], 7);
    EXPECT_EQ(back->m_Money[1], 321);
    EXPECT_TRUE(std::filesystem::exists(saves / "globalsave.dat"));
    // The folder is given up as at an orderly end.
    EXPECT_FALSE(std::filesystem::exists(saves / "kaliso2.lock"));
}

// A recursion of some hundred thousand levels is reported by its innermost and outermost
// levels and the count of those between.
TEST(HostileTalkReport, RunawayRecursionReportIsBounded) {
    testsupport::TempDir dir;
    const hostile_talk::stRun run =
        hostile_talk::RunScript(dir, hostile_talk::kScene, "local function f(n) return 1 + f(n + 1) end f(1)");
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe();
    EXPECT_EQ(testsupport::CountOf(run.m_Err, "\n#"), 30u) << run.m_Err.substr(0, 3000);
    EXPECT_NE(run.m_Err.find("\n#20 <upvalue> \"f\" "), std::string::npos);
    EXPECT_EQ(run.m_Err.find("\n#21 "), std::string::npos);
    const size_t cut = run.m_Err.find("\n... ");
    ASSERT_NE(cut, std::string::npos);
    const long leftOut = std::strtol(run.m_Err.c_str() + cut + 5, nullptr, 10);
    EXPECT_GT(leftOut, 100000);
    // The outermost level is the scene's own chunk, numbered after those left out.
    EXPECT_NE(run.m_Err.find("#" + std::to_string(leftOut + 30) + " -- (called at line 1 in "),
              std::string::npos)
        << run.m_Err.substr(cut, 2000);
    EXPECT_LT(run.m_Err.size(), 8000u);
}

}  // namespace
