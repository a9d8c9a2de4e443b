// The limits talk scripts run under, on the talk host: each resume's budget and the skip's,
// library functions that loop in C, the clock, the memory cap, and engine code kept clear of
// finalizers and of the cap.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "adv/ScriptLimits.h"
#include "support/Deadline.h"
#include "support/TalkFixture.h"

namespace {

namespace script_limits {

const char kScene[] = "talk/script/scenario/t.lua";
const char kNextScene[] = "talk/script/scenario/u.lua";
const char kTooLong[] = "too long without yielding";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
// A report line of a stop by the budget: it ends with the stop's message, where a stop by
// the clock adds a note.
bool BudgetStop(const std::string& line) { return EndsWith(line, std::string(": ") + kTooLong); }
// The clock of the scenes below, which test what the budget stops: far past what any machine
// needs, so that the sanitizers' run on a busy machine cannot hand a budget's stop (a skip
// spends twenty budgets in one stretch) to the clock. Tests of the clock set their own.
constexpr std::chrono::hours kSceneClock{1};

class ScriptLimitsTest : public ::testing::Test {
protected:
    void TearDown() override { testsupport::ReleaseAllKeys(); }

    // Starts a scene (with `g` for g_ADVObject) and runs its first frame.
    void Start(const std::string& code, const std::string& next = "") {
        m_Data.Archive(kScene, "local g = g_ADVObject\n" + code);
        if (!next.empty()) m_Data.Archive(kNextScene, next);
        m_Data.Mount();
        m_Layer = m_Data.MakeLayer();
        ASSERT_NE(m_Layer->m_Lua, nullptr);
        m_Layer->m_Limits.SetTimeLimit(kSceneClock);
        m_Layer->RequestScript(kScene);
        Frame();
    }
    // One frame; what it reported is added to m_Reports.
    void Frame() {
        testing::internal::CaptureStdout();
        m_Layer->Update();
        m_Reports += testing::internal::GetCapturedStdout();
    }
    void Tap(int key) {
        testsupport::SetKey(key, true);
        Frame();
        testsupport::SetKey(key, false);
        Frame();
    }
    std::string Global(const char* name) { return testsupport::LuaGlobalText(m_Layer->m_Lua, name); }
    // The first line of the only report so far.
    std::string OnlyError() {
        EXPECT_EQ(m_Reports.find("ERROR: "), 0u) << m_Reports;
        EXPECT_EQ(m_Reports.find("ERROR: ", 1), std::string::npos) << m_Reports;
        return m_Reports.substr(0, m_Reports.find('\n'));
    }

    testsupport::TalkData m_Data;
    std::unique_ptr<testsupport::TestTalkLayer> m_Layer;
    std::string m_Reports;
};

// Runs a chunk named "t" on an armed state: "ok", or "error: " and the message.
std::string Run(lua_State* L, const std::string& code) {
    testsupport::cDeadline deadline(testsupport::ScriptExcerpt(code) + " on a bare state");
    if (luaL_loadbuffer(L, code.data(), code.size(), "=t") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        std::string e = "error: " + std::string(lua_tostring(L, -1));
        lua_pop(L, 1);
        return e;
    }
    return "ok";
}

// Returns once the watchdog has found the stretch past its time: whatever the script does next
// happens after the time ran out. Should the watchdog never find it, the script's deadline ends
// the test (a wait that gave up after some seconds let a busy machine's late watchdog fail it).
int WaitForClock(lua_State* L) {
    const ScriptLimits* limits = ScriptLimits::Of(L);
    while (!limits->TimeUp()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

// A C function for metamethods: counts its calls, waits for the clock on the first, and
// answers "x" (a string, and true).
int g_Ticks = 0;
int Tick(lua_State* L) {
    if (g_Ticks++ == 0) WaitForClock(L);
    lua_pushliteral(L, "x");
    return 1;
}

// A state with the libraries talk scripts have, and the test's functions "waitForClock" and
// "tick".
lua_State* BareState(ScriptLimits& limits) {
    lua_State* L = limits.NewState();
    OpenScriptLibraries(L);
    lua_register(L, "waitForClock", WaitForClock);
    lua_register(L, "tick", Tick);
    return L;
}

const char kClockStop[] = "too long without yielding (stopped by the clock)";

// A scene of `code` on a new layer (the data may hold other files besides), run for one frame
// after `prepare` has fitted the layer: the layer, and what the frame reported.
struct stSceneRun {
    std::unique_ptr<testsupport::TestTalkLayer> m_Layer;
    std::string m_Report;
    std::string FirstLine() const { return m_Report.substr(0, m_Report.find('\n')); }
    std::string Global(const char* name) const { return testsupport::LuaGlobalText(m_Layer->m_Lua, name); }
};
stSceneRun RunScene(testsupport::TalkData& data, const std::string& code,
                    const std::function<void(testsupport::TestTalkLayer&)>& prepare = {}) {
    testsupport::cDeadline deadline(testsupport::ScriptExcerpt(code) + " as a scene");
    data.Archive(kScene, code);
    data.Mount();
    stSceneRun run{data.MakeLayer(), ""};
    run.m_Layer->m_Limits.SetTimeLimit(kSceneClock);
    if (prepare) prepare(*run.m_Layer);
    run.m_Layer->RequestScript(kScene);
    testing::internal::CaptureStdout();
    run.m_Layer->Update();
    run.m_Report = testing::internal::GetCapturedStdout();
    return run;
}

}  // namespace script_limits

using script_limits::ScriptLimitsTest;

// Six million instructions between two stops pass, three times over; twelve million in one
// stretch do not.
TEST_F(ScriptLimitsTest, EachResumeHasItsOwnBudget) {
    Start("for r = 1, 3 do local n = 0 for i = 1, 3000000 do n = n + i end g:wait(0) end\n"
          "done = true\n"
          "local n = 0 for i = 1, 6000000 do n = n + i end\n"
          "after = true\n");
    for (int f = 0; f < 10 && !m_Layer->IsFinished(); ++f) Frame();
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_EQ(Global("done"), "true");
    EXPECT_EQ(Global("after"), "nil");
    EXPECT_EQ(OnlyError(), std::string("ERROR: talk/script/scenario/t.lua:4: ") + script_limits::kTooLong);
}

// A script that catches its stop goes on no further: every instruction stops it again.
TEST_F(ScriptLimitsTest, PcallCannotHoldASpentScript) {
    Start("caught = 0\n"
          "while true do\n"
          "  local ok = pcall(function() while true do end end)\n"
          "  caught = caught + 1\n"
          "end\n");
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_EQ(Global("caught"), "0");
    EXPECT_TRUE(script_limits::BudgetStop(OnlyError())) << m_Reports;
}

// No script code catches the stop or runs after it: pcall and xpcall pass it on at once, and
// never run a message handler for it (Lua's own xpcall would run the handler for the stop with
// hooks off, where its loop could never be stopped again). The stop is raised once at most
// (an allocation can spend the budget and an ordinary error come before the next
// instruction), however many calls it unwinds: Lua's own pcall would catch it at every level,
// to have the next instruction raise it again. Each runs on a small budget, on the main state (as the set-up's
// scripts do) and through the talk host (as a scene does, inside a coroutine).
TEST(ScriptStop, NothingCatchesItOrRunsAfterIt) {
    const struct {
        const char* m_Script;
        const char* m_Handled;  // the count of handler calls it leaves, as text (null: any)
    } kScripts[] = {
        {"xpcall(error, function() handled = handled + 1 while true do end end)", "1"},
        {"local function f() pcall(f) pcall(f) end while true do f() end", "0"},
        {"while true do xpcall(function() while true do end end, function(m) handled = handled + 1 end) end", "0"},
        // the handler runs for every ordinary error (C stack overflows), never for the stop
        {"local function f() xpcall(f, function(m) handled = handled + 1 return m end) pcall(f) end f()", nullptr},
        {"xpcall(error, function() handled = handled + 1\n"
         "  xpcall(function() while true do end end, function() handled = handled + 100 end) end)",
         "1"},
        {"while true do pcall(pcall, pcall, function() while true do end end) end", "0"},
        {"local h h = function(m) handled = handled + 1 local ok = pcall(error, m) return xpcall(error, h) end\n"
         "xpcall(function() while true do end end, h)",
         "0"},
        // load catches what its reader raises
        {"while true do load(function() while true do end end) handled = handled + 1 end", "0"},
        {"xpcall(function() load(function() while true do end end) end, function() handled = handled + 1 end)",
         "0"},
    };
    for (const auto& script : kScripts) {
        const std::string code = std::string("handled = 0\n") + script.m_Script + "\nafter = true";
        {
            SCOPED_TRACE(std::string("main state: ") + script.m_Script);
            ScriptLimits limits;
            lua_State* L = script_limits::BareState(limits);
            limits.Arm(L, 100'000);
            const std::string got = script_limits::Run(L, code);
            EXPECT_LE(limits.Stops(), 1);
            limits.Disarm();
            EXPECT_TRUE(script_limits::BudgetStop(got)) << got;
            if (script.m_Handled) {
                EXPECT_EQ(testsupport::LuaGlobalText(L, "handled"), script.m_Handled);
            }
            EXPECT_EQ(testsupport::LuaGlobalText(L, "after"), "nil");
            lua_close(L);
        }
        {
            SCOPED_TRACE(std::string("scene: ") + script.m_Script);
            testsupport::TalkData data;
            const auto run = script_limits::RunScene(
                data, code, [](testsupport::TestTalkLayer& layer) { layer.m_Limits.SetBudget(100'000); });
            EXPECT_TRUE(run.m_Layer->IsFinished());
            EXPECT_LE(run.m_Layer->m_Limits.Stops(), 1);
            EXPECT_TRUE(script_limits::BudgetStop(run.FirstLine())) << run.m_Report;
            EXPECT_EQ(run.m_Report.find("ERROR: ", 1), std::string::npos) << run.m_Report;
            if (script.m_Handled) {
                EXPECT_EQ(run.Global("handled"), script.m_Handled);
            }
            EXPECT_EQ(run.Global("after"), "nil");
        }
    }
}

// Protected calls nest no deeper than the limit in a scene's thread. Lua's own nest without
// end there, as this chain does (an error caught at each level lets the script go on at a
// shallower C depth, past the C stack's limit), and then cost the square of their depth to
// unwind: the chain a thousand deep reports the refusal at its bottom; one of the limit's
// depth runs.
TEST_F(ScriptLimitsTest, ProtectedCallsNestAtMost200Deep) {
    Start("local function chain(n) if n == 0 then return 'bottom' end pcall(error)\n"
          "  local ok, v = pcall(chain, n - 1) if not ok then error(v, 0) end return v end\n"
          "ok, deepest = pcall(chain, 1000)\n"
          "ok, limit = pcall(chain, 199)\n");
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_EQ(m_Reports, "");
    EXPECT_EQ(Global("deepest"),
              "talk/script/scenario/t.lua:2: protected calls (pcall, xpcall) may nest at most 200 deep");
    EXPECT_EQ(Global("limit"), "bottom");
}

// The clock's stop is passed on as the budget's is, and says it is the clock's.
TEST(ScriptStop, TheClocksIsPassedOnAsWell) {
    ScriptLimits limits;
    limits.SetTimeLimit(std::chrono::milliseconds(20));
    lua_State* L = script_limits::BareState(limits);
    limits.Arm(L);
    const std::string got = script_limits::Run(
        L, "handled = 0 xpcall(function() waitForClock() while true do end end, function() handled = 1 end) after = 1");
    EXPECT_EQ(limits.Stops(), 1);
    limits.Disarm();
    EXPECT_EQ(got, std::string("error: t:1: ") + script_limits::kClockStop);
    EXPECT_EQ(testsupport::LuaGlobalText(L, "handled"), "0");
    lua_close(L);
}

// A scene may wait inside pcall and xpcall, as with Lua's own: the call returns its results
// frames later.
TEST_F(ScriptLimitsTest, AWaitInsideAProtectedCallGoesOn) {
    Start("local ok, v = pcall(function() g:wait(1) return 'waited' end)\n"
          "first = tostring(ok) .. v\n"
          "local ok2, e = xpcall(function() g:wait(1) error('late', 0) end, function(m) return 'handled ' .. m end)\n"
          "second = tostring(ok2) .. e\n");
    for (int f = 0; f < 10 && !m_Layer->IsFinished(); ++f) Frame();
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_EQ(m_Reports, "");
    EXPECT_EQ(Global("first"), "truewaited");
    EXPECT_EQ(Global("second"), "falsehandled late");
}

// Every frame's resume does a third of a budget's work and goes on; the skip runs all of them
// in one frame, on one budget, and ends the scene.
TEST_F(ScriptLimitsTest, ASkipRunsOnOneBudget) {
    Start("while true do local n = 0 for i = 1, 1500000 do n = n + i end g:wait(1) end");
    for (int f = 0; f < 6; ++f) Frame();
    EXPECT_FALSE(m_Layer->IsFinished());
    EXPECT_EQ(m_Reports, "");
    Tap(testsupport::KEY_ESCAPE);
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_TRUE(script_limits::BudgetStop(OnlyError())) << m_Reports;
}

// Library functions whose work in C grows with a table or the heap are charged for it: each
// call costs at least what it walks (thousands of units), so the budget runs out within a few
// hundred calls, where the loop's instructions alone would pay for millions, and the stop is
// the budget's, not the clock's.
TEST(ScriptBudget, LibraryLoopsInCAreCharged) {
    const char* const loops[] = {
        "local t = {} for i = 1, 2000 do t[i] = -i end while true do table.sort(t) n = n + 1 end",
        "local t = {} for i = 1, 20000 do t[i] = i end while true do table.insert(t, 1, 0) table.remove(t, 1) n = n + 1 end",
        "keep = {} for i = 1, 20000 do keep[i] = {} end while true do collectgarbage() n = n + 1 end",
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        testsupport::TalkData data;
        const auto run = script_limits::RunScene(data, std::string("n = 0 ") + loop);
        EXPECT_TRUE(run.m_Layer->IsFinished());
        EXPECT_EQ(run.FirstLine(), std::string("ERROR: talk/script/scenario/t.lua:1: ") + script_limits::kTooLong);
        EXPECT_LT(std::stol(run.Global("n")), 1000);
    }
}

// An error caught costs the work of raising and recovering it, which no instruction counts: a
// loop that catches errors stops on its budget within some twenty thousand of them, where its
// instructions alone would pay for more than a million (and, slow enough, meet the clock).
TEST(ScriptBudget, CaughtErrorsAreCharged) {
    testsupport::TalkData data;
    const auto run = script_limits::RunScene(data, "n = 0 while true do pcall(error) n = n + 1 end");
    EXPECT_TRUE(run.m_Layer->IsFinished());
    EXPECT_TRUE(script_limits::BudgetStop(run.FirstLine())) << run.m_Report;
    EXPECT_LT(std::stol(run.Global("n")), 30000);
}

// loadfile is charged for the text it compiles, as load is: a loop of it over a script of a
// megabyte (a comment), on a budget of a million units, ends on the budget within some
// fifteen calls, where the charge for the call alone would pay for a thousand (and leave the
// stop to the clock).
TEST(ScriptBudget, LoadfileIsChargedForWhatItCompiles) {
    testsupport::TalkData data;
    data.Archive("talk/script/big.lua", "--" + std::string(size_t{1} << 20, '-'));
    const auto run =
        script_limits::RunScene(data, "n = 0 while true do loadfile('talk/script/big.lua') n = n + 1 end",
                                [](testsupport::TestTalkLayer& layer) { layer.m_Limits.SetBudget(1'000'000); });
    EXPECT_TRUE(run.m_Layer->IsFinished());
    EXPECT_TRUE(script_limits::BudgetStop(run.FirstLine())) << run.m_Report;
    EXPECT_LT(std::stol(run.Global("n")), 20);
}

// Running out of memory ends the scene; what the script kept stays within the cap, and the
// next scene runs.
TEST_F(ScriptLimitsTest, RunningOutOfMemoryEndsTheScene) {
    Start("big = 'x' while true do big = big .. big end", "after = 1");
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_EQ(OnlyError(), "ERROR: not enough memory");
    EXPECT_LE(m_Layer->m_Limits.Used(), m_Layer->m_Limits.Cap());
    m_Layer->EndScene();
    m_Layer->RequestScript(script_limits::kNextScene);
    Frame();
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_EQ(Global("after"), "1");
}

// What a script has the engine make counts against a cap as well: effects added a few
// thousand a frame run into it.
TEST_F(ScriptLimitsTest, EngineObjectsAreCapped) {
    Start("local e = DrawEffect()\n"
          "while true do for i = 1, 3000 do e:move(0, 1, 1, 1, 0) end g:wait(0) end");
    int frames = 1;
    for (; frames < 1000 && !m_Layer->IsFinished(); ++frames) Frame();
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_GT(frames, 10);
    EXPECT_NE(OnlyError().find("DrawEffect:move: not enough memory"), std::string::npos);
}

// No finalizer runs inside engine code, whatever it allocates, and the cap leaves it be; both
// hold again once it is done.
TEST(ScriptEngineSections, HoldFinalizersAndTheCap) {
    ScriptLimits limits(size_t{1} << 20);
    lua_State* L = limits.NewState();
    ASSERT_NE(L, nullptr);
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    ASSERT_EQ(luaL_dostring(L, "setmetatable({}, {__gc = function() ran = true end})"), LUA_OK);
    const std::string big(size_t{2} << 20, 'x');
    {
        ScriptEngineSection section(L);
        for (int i = 0; i < 20; ++i) {
            lua_pushlstring(L, big.data(), big.size() - static_cast<size_t>(i));
            lua_pop(L, 1);
        }
        EXPECT_EQ(lua_getglobal(L, "ran"), LUA_TNIL);
        lua_pop(L, 1);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(lua_getglobal(L, "ran"), LUA_TBOOLEAN);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<char*>(big.data()));
    lua_pushcfunction(L, [](lua_State* L) {
        lua_pushlstring(L, static_cast<const char*>(lua_touserdata(L, 1)), size_t{2} << 20);
        return 1;
    });
    lua_insert(L, -2);
    EXPECT_EQ(lua_pcall(L, 1, 1, 0), LUA_ERRMEM);
    lua_close(L);
}

// Once the time is up, the script stops at its very next instruction, whatever it was doing
// when the time ran out (here: waiting in a C function, as a long comparison of strings
// would), not at the budget's next look, a thousand instructions on.
TEST(ScriptClock, StopsAtTheNextInstruction) {
    ScriptLimits limits;
    limits.SetTimeLimit(std::chrono::milliseconds(20));
    lua_State* L = script_limits::BareState(limits);
    limits.Arm(L);
    const std::string got = script_limits::Run(L, "waitForClock()\nn = 0\nwhile true do n = n + 1 end");
    limits.Disarm();
    EXPECT_TRUE(script_limits::EndsWith(got, script_limits::kClockStop)) << got;
    EXPECT_EQ(testsupport::LuaGlobalText(L, "n"), "nil");
    lua_close(L);
}

// The library functions that loop in C look at the clock with every element: once the time
// is up, the element at hand is the last (each metamethod below is a C function, which the
// count hook never sees).
TEST(ScriptClock, LibraryLoopsStopAtTheNextElement) {
    const char* const loops[] = {
        "local mt = {__lt = tick} local t = {} for i = 1, 100 do t[i] = setmetatable({}, mt) end table.sort(t)",
        "table.concat(setmetatable({}, {__index = tick, __len = function() return 1000 end}))",
        "table.unpack(setmetatable({}, {__index = tick}), 1, 1000)",
        ("table.insert(setmetatable({}, {__index = tick, __newindex = rawequal, __len = function() return 1000 end}), "
         "1, 0)"),
        "local o = setmetatable({}, {__tostring = tick}) print(o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o)",
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        ScriptLimits limits;
        limits.SetTimeLimit(std::chrono::milliseconds(20));
        lua_State* L = script_limits::BareState(limits);
        script_limits::g_Ticks = 0;
        limits.Arm(L);
        const std::string got = script_limits::Run(L, loop);
        limits.Disarm();
        EXPECT_EQ(got, std::string("error: t:1: ") + script_limits::kClockStop);
        // None when the time ran out before the loop began.
        EXPECT_LE(script_limits::g_Ticks, 1);
        lua_close(L);
    }
}

// An allocation that spends the budget goes through, and the script stops at its next
// instruction, with its line, rather than with Lua's "not enough memory" and no line. The
// loop's hundreds of instructions never reach the budget's look; its allocations spend it.
TEST(ScriptBudget, AnAllocationThatSpendsItStopsWithTheLine) {
    ScriptLimits limits;
    lua_State* L = script_limits::BareState(limits);
    limits.Arm(L, 400);
    const std::string got = script_limits::Run(L, "local t = {}\nfor i = 1, 200 do t[i] = {} end\ndone = true");
    limits.Disarm();
    EXPECT_EQ(got, std::string("error: t:2: ") + script_limits::kTooLong);
    EXPECT_EQ(testsupport::LuaGlobalText(L, "done"), "nil");
    lua_close(L);
}

// The same through the talk host: the report has the loop's line and the backtrace of the
// levels above it, and says so when the clock stopped the loop (here the loop waits for the
// clock first, so that the clock surely comes before the budget).
TEST(ScriptBudget, AnAllocatingLoopIsReportedAsALoop) {
    for (const bool clock : {false, true}) {
        SCOPED_TRACE(clock ? "clock" : "budget");
        testsupport::TalkData data;
        const auto run = script_limits::RunScene(
            data,
            std::string("local function f()\n  ") + (clock ? "waitForClock() " : "") +
                "while true do local x = {} end\nend\nf()",
            [clock](testsupport::TestTalkLayer& layer) {
                lua_register(layer.m_Lua, "waitForClock", script_limits::WaitForClock);
                layer.m_Limits.SetTimeLimit(std::chrono::milliseconds(clock ? 100 : 3600'000));
            });
        EXPECT_TRUE(run.m_Layer->IsFinished());
        EXPECT_EQ(run.FirstLine(), std::string("ERROR: talk/script/scenario/t.lua:2: ") +
                                       (clock ? script_limits::kClockStop : script_limits::kTooLong));
        EXPECT_NE(run.m_Report.find("\n#1 -- (called at line 4 in talk/script/scenario/t.lua)"), std::string::npos)
            << run.m_Report;
    }
}

}  // namespace
