/*
 * Registers small C++ types, an enum and a host object into a fresh Lua state for each test, runs
 * script chunks and reads their globals back as text. Classes are bound with constructors chosen
 * by argument count, overloaded methods, optional arguments, properties, a base class and a
 * yielding method. The tests then probe failures: mismatched or oversized arguments, thrown
 * errors, locked metatables, finalized objects, and engine allocations charged to a limited
 * script.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adv/AdvAllocator.h"
#include "adv/LuaBind.h"
#include "adv/ScriptLimits.h"

namespace {

struct Point {
    Point() = default;
    Point(float x, float y) : m_X(x), m_Y(y) {}
    void Set(float x, float y) { m_X = x; m_Y = y; }
    float m_X = 0, m_Y = 0;
};
struct Rect {
    Rect() = default;
    Rect(float px, float py, float sx, float sy) : m_P(px, py), m_Sx(sx), m_Sy(sy) {}
    Point m_P;
    float m_Sx = 0, m_Sy = 0;
};
// m_Area starts at 7; only Square::SetSide changes it, to side squared.
struct Shape {
    virtual ~Shape() = default;
    int Area() const { return m_Area; }
    int m_Area = 7;
};
struct Square : Shape {
    // A base before Shape in the layout, so the upcast moves the pointer.
    void SetSide(int side) { m_Side = side; m_Area = side * side; }
    int m_Side = 0;
};
struct Host {
    std::string Greet(const std::string& who, std::optional<int> times) {
        return who + ":" + std::to_string(times.value_or(-1));
    }
    std::string Greet2(int a, int b) { return std::to_string(a + b); }
    std::shared_ptr<Shape> Make() { return std::make_shared<Square>(); }
    Point Corner() const { return {3, 4}; }
    int Fail(int n) { throw LuaError("bad number %d", n); }
    void Pause() { ++m_Pauses; }
    // An entry missing or not readable as an int counts 100, so {4, 'x'} gives 104.
    int SumTable(LuaTableArg t) { return t.IntAt(1).value_or(100) + t.IntAt(2).value_or(100); }
    // The script passes only n; the binding supplies L, so hasState(3) is true.
    bool HasState(lua_State* L, int n) { return L != nullptr && n == 3; }
    int Length(const std::string& text) { return static_cast<int>(text.size()); }
    int Texts(LuaTableArg t) {
        std::vector<std::string> texts;
        return t.StringValues(texts) ? static_cast<int>(texts.size()) : -1;
    }
    // Has the engine make 64 KB of talk objects, and let them go again.
    void MakeObjects() { ADVVector<char>().reserve(size_t{64} << 10); }
    int m_Pauses = 0;
};

class LuaBindTest : public ::testing::Test {
protected:
    // Registering greet twice gives two overloads chosen by the script's arguments; Square names
    // Shape as its base so Area is callable on it.
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        LuaClass<Point>(L, "Point").Constructor<>().Constructor<float, float>().Method("set", &Point::Set)
            .Property("Px", &Point::m_X).Property("Py", &Point::m_Y);
        LuaClass<Rect>(L, "Rect").Constructor<>().Constructor<float, float, float, float>()
            .Property("p", &Rect::m_P).Property("Sx", &Rect::m_Sx);
        LuaClass<Shape>(L, "Shape").Method("Area", &Shape::Area);
        LuaClass<Square>(L, "Square").Base<Shape>().Method("SetSide", &Square::SetSide);
        LuaClass<Host>(L, "Host")
            .Method("greet", &Host::Greet).Method("greet", &Host::Greet2)
            .Method("make", &Host::Make).Method("fail", &Host::Fail)
            .YieldingMethod("pause", &Host::Pause).Method("sum", &Host::SumTable)
            .Method("hasState", &Host::HasState).Method("length", &Host::Length).Method("texts", &Host::Texts)
            .Method("makeObjects", &Host::MakeObjects).Method("corner", &Host::Corner);
        LuaEnum(L, "eDir", {{"right", 0}, {"left", 1}});
        // The global points at the fixture's member, which outlives the state because TearDown
        // closes the state before the fixture is destroyed.
        LuaSetGlobal(L, "host", &m_Host);
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk; returns "" or the error text.
    std::string Run(const char* code) {
        // A failure at either load or call leaves one error message on the stack, returned and
        // popped.
        if (luaL_loadstring(L, code) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            std::string e = lua_tostring(L, -1);
            lua_pop(L, 1);
            return e;
        }
        return "";
    }
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        // luaL_tolstring pushes the converted text above the value, hence two pops; floats convert
        // with a decimal point, so a float 9 reads 9.0.
        std::string s = luaL_tolstring(L, -1, nullptr);
        lua_pop(L, 2);
        return s;
    }

    lua_State* L = nullptr;
    Host m_Host;
};

TEST_F(LuaBindTest, ConstructorsMethodsAndPropertiesByArity) {
    ASSERT_EQ(Run("a = Point() b = Point(1.5, 2) b:set(3, 4) a.Px = 9 "
                  "r1 = a.Px r2 = b.Px + b.Py r3 = eDir.left"), "");
    // Px is a float property, so 9 reads back as 9.0; b:set(3, 4) gives 3 + 4 = 7.0; the enum
    // value is an integer, 1.
    EXPECT_EQ(Global("r1"), "9.0");
    EXPECT_EQ(Global("r2"), "7.0");
    EXPECT_EQ(Global("r3"), "1");
}

TEST_F(LuaBindTest, OverloadsAndOptionalArguments) {
    // One string, or a string and a number, picks Greet; two numbers pick Greet2; an explicit nil
    // counts as leaving times out.
    ASSERT_EQ(Run("x = host:greet('a') y = host:greet('b', 2) z = host:greet(2, 3) w = host:greet('c', nil)"), "");
    EXPECT_EQ(Global("x"), "a:-1");
    EXPECT_EQ(Global("y"), "b:2");
    EXPECT_EQ(Global("z"), "5");
    EXPECT_EQ(Global("w"), "c:-1");
    EXPECT_EQ(Run("n = host:sum({4, 'x'}) m = host:hasState(3)"), "");
    EXPECT_EQ(Global("n"), "104");
    EXPECT_EQ(Global("m"), "true");
}

TEST_F(LuaBindTest, MismatchedArgumentsAreLuaErrors) {
    // Each fails every overload: a boolean for a string, one argument too many, a dot call passing
    // 'a' where host goes, no one-argument Point constructor, a text for a float, a number for a
    // table.
    for (const char* code : {"host:greet(true)", "host:greet('a', 1, 2)", "host.greet('a')", "Point(1)",
                             "Point('x', 2)", "host:sum(3)"}) {
        const std::string e = Run(code);
        EXPECT_NE(e.find("No matching overload"), std::string::npos) << code << ": " << e;
    }
    EXPECT_NE(Run("local p = Point() p.Px = 'text'").find("cannot take"), std::string::npos);
    EXPECT_NE(Run("local p = Point() p.nope = 1").find("no writable property"), std::string::npos);
}

TEST_F(LuaBindTest, ThrownErrorsReachTheScriptAndAreBounded) {
    EXPECT_NE(Run("host:fail(42)").find("bad number 42"), std::string::npos);
    EXPECT_EQ(Run("ok, msg = pcall(host.fail, host, 1)"), "");
    EXPECT_EQ(Global("ok"), "false");
    const std::string huge(5000, 'x');
    LuaError e("%s", huge.c_str());
    // The formatted text is cut to kMaxText - 1 characters, leaving room for the terminator.
    EXPECT_EQ(std::strlen(e.What()), LuaError::kMaxText - 1);
}

TEST_F(LuaBindTest, SharedResultIsItsMostDerivedClass) {
    // make returns a shared_ptr to Shape, yet the script gets a Square: SetSide(3) works, area is
    // 9 and tostring starts with the class name.
    ASSERT_EQ(Run("s = host:make() s:SetSide(3) area = s:Area() name = tostring(s)"), "");
    EXPECT_EQ(Global("area"), "9");
    EXPECT_EQ(Global("name").rfind("Square", 0), 0u);
}

// What a constructor makes for a script, and a value result copied for it, are talk objects:
// the bound a script's call runs under counts them.
TEST_F(LuaBindTest, ObjectsMadeForTheScriptAreTalkObjects) {
    // Each Point constructed by the script and each Point copied out of corner adds at least its
    // size to the live talk-object bytes; the tables keep them all alive while the count is read.
    const size_t before = adv_pool_detail::g_LiveBytes;
    ASSERT_EQ(Run("made = {} for i = 1, 100 do made[i] = Point(1, 2) end"), "");
    const size_t made = adv_pool_detail::g_LiveBytes;
    ASSERT_EQ(Run("copied = {} for i = 1, 100 do copied[i] = host:corner() end x = copied[100].Py"), "");
    EXPECT_EQ(Global("x"), "4.0");
    EXPECT_GE(made - before, 100 * sizeof(Point));
    EXPECT_GE(adv_pool_detail::g_LiveBytes - made, 100 * sizeof(Point));
}

TEST_F(LuaBindTest, MemberReferenceKeepsItsOwnerAlive) {
    // After r is dropped and two collections run, writing through p still works, so the reference
    // keeps its Rect alive.
    ASSERT_EQ(Run("local r = Rect(1, 2, 3, 4) p = r.p r = nil collectgarbage() collectgarbage() "
                  "p.Px = 10 x = p.Px"), "");
    EXPECT_EQ(Global("x"), "10.0");
    ASSERT_EQ(Run("r = Rect() r.p.Py = 5 y = r.p.Py r.p = Point(7, 8) z = r.p.Px"), "");
    EXPECT_EQ(Global("y"), "5.0");
    EXPECT_EQ(Global("z"), "7.0");
}

// Scripts get false for every metatable of the binding; called with anything from C, each
// metamethod refuses what is not a bound object instead of reading it as one.
TEST_F(LuaBindTest, MetatablesAreLockedAndTheirMethodsCheckSelf) {
    // All three getmetatable calls give false, and pcall of setmetatable on Point reports false.
    ASSERT_EQ(Run("a = getmetatable(Point()) b = getmetatable(Point) c = getmetatable(host) "
                  "d = pcall(setmetatable, Point, {})"), "");
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(Global(name), "false") << name;
    ASSERT_EQ(Run("p = Point(1, 2)"), "");
    lua_getglobal(L, "p");
    ASSERT_TRUE(lua_getmetatable(L, -1));
    for (const char* metamethod : {"__index", "__newindex", "__tostring", "__gc"}) {
        SCOPED_TRACE(metamethod);
        // Each metamethod is called directly with nil, a number or a plain table as self, plus a
        // key and a value; each must raise rather than read it.
        for (int bad : {LUA_TNIL, LUA_TNUMBER, LUA_TTABLE}) {
            lua_getfield(L, -1, metamethod);
            if (bad == LUA_TNIL) lua_pushnil(L);
            if (bad == LUA_TNUMBER) lua_pushinteger(L, 5);
            if (bad == LUA_TTABLE) lua_newtable(L);
            lua_pushliteral(L, "Px");
            lua_pushinteger(L, 1);
            // pcall pops the function and its three arguments and leaves one message, popped
            // below, so the metatable stays on top for the next field.
            ASSERT_EQ(lua_pcall(L, 3, 0, 0), LUA_ERRRUN);
            EXPECT_NE(std::string(lua_tostring(L, -1)).find("bound object expected"), std::string::npos)
                << lua_tostring(L, -1);
            lua_pop(L, 1);
        }
    }
    // Pops the metatable and p; p still reads 1.0 afterwards, so the refused calls left it
    // untouched.
    lua_pop(L, 2);
    EXPECT_EQ(Run("x = p.Px"), "");
    EXPECT_EQ(Global("x"), "1.0");
}

// A weak table's key outlives its object's finalizer until the next collection: the object
// is destroyed then, and every use of it is refused.
TEST_F(LuaBindTest, AFinalizedObjectIsRefused) {
    // The Point's only reference is the weak key; after the collection next(seen) still returns
    // it, already finalized.
    ASSERT_EQ(Run("seen = setmetatable({}, {__mode = 'k'}) do seen[Point(1, 2)] = true end "
                  "collectgarbage() dead = next(seen) name = tostring(dead)"), "");
    EXPECT_EQ(Global("name"), "Point: destroyed");
    EXPECT_NE(Run("dead:set(1, 2)").find("attempt to use a destroyed Point object"), std::string::npos);
    EXPECT_NE(Run("x = dead.Px").find("attempt to use a destroyed Point object"), std::string::npos);
    EXPECT_NE(Run("dead.Px = 3").find("attempt to use a destroyed Point object"), std::string::npos);
    EXPECT_NE(Run("r = Rect() r.p = dead").find("cannot take a destroyed object"), std::string::npos);
    // A second finalization finds nothing to release.
    lua_getglobal(L, "dead");
    ASSERT_TRUE(lua_getmetatable(L, -1));
    lua_getfield(L, -1, "__gc");
    lua_pushvalue(L, -3);
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), LUA_OK);
    lua_pop(L, 2);
}

TEST_F(LuaBindTest, YieldingMethodYieldsAfterItsBody) {
    lua_State* co = lua_newthread(L);
    ASSERT_EQ(luaL_loadstring(co, "host:pause() step = 1 host:pause() step = 2"), LUA_OK);
    int n = 0;
    // The first resume runs pause's body, counting 1, then yields before step = 1 runs.
    EXPECT_EQ(lua_resume(co, nullptr, 0), LUA_YIELD);
    EXPECT_EQ(m_Host.m_Pauses, 1);
    EXPECT_EQ(Global("step"), "nil");
    EXPECT_EQ(lua_resume(co, nullptr, 0), LUA_YIELD);
    EXPECT_EQ(Global("step"), "1");
    EXPECT_EQ(lua_resume(co, nullptr, 0), LUA_OK);
    EXPECT_EQ(Global("step"), "2");
    (void)n;
    // Outside a coroutine the yield is an ordinary Lua error.
    EXPECT_NE(Run("host:pause()").find("yield"), std::string::npos);
}

// Every text a call hands over is bounded, alone or gathered from a table (each value there
// counts one byte more, so that empty texts count too).
TEST_F(LuaBindTest, TextsHandedToTheEngineAreBounded) {
    // A single text may hold 8192 bytes; in a table each value counts its length plus one, so 8191
    // + 1 and (4095 + 1) * 2 both come to exactly 8192.
    ASSERT_EQ(Run("n = host:length(string.rep('x', 8192)) m = host:texts({string.rep('y', 8191)})"
                  " k = host:texts({string.rep('z', 4095), string.rep('z', 4095)})"),
              "");
    EXPECT_EQ(Global("n"), "8192");
    EXPECT_EQ(Global("m"), "1");
    EXPECT_EQ(Global("k"), "2");
    EXPECT_EQ(Run("host:length(string.rep('x', 8193))"),
              "Host:length: argument 2 is a text of 8193 bytes; a text handed to the engine may hold at most 8192 "
              "bytes (8 KB)");
    // One 8192-byte text in a table counts 8193, as do 8193 empty texts.
    for (const char* code : {"host:texts({string.rep('y', 8192)})", "local t = {} for i = 1, 8193 do t[i] = '' end host:texts(t)"})
        EXPECT_EQ(Run(code),
                  "a table of texts holds more than 8192 bytes in all; a text handed to the engine may hold at most "
                  "8192 bytes (8 KB)")
            << code;
}

// What a call has the engine allocate is charged to the script like its own allocations: a
// loop of calls that each make 64 KB (4,096 units) and a call's 1,000 runs out of budget in
// under two thousand calls, where the calls alone would pay for ten thousand.
TEST(LuaBindLimits, TalkObjectsACallMakesAreCharged) {
    ScriptLimits limits;
    // The state comes from the limits object and gets only the base library; luaL_requiref leaves
    // the module on the stack, hence the pop.
    lua_State* L = limits.NewState();
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    Host host;
    LuaClass<Host>(L, "Host").Method("makeObjects", &Host::MakeObjects);
    LuaSetGlobal(L, "host", &host);
    // Arming starts the budget; the endless loop can only end by the limit's error.
    limits.Arm(L);
    ASSERT_EQ(luaL_loadstring(L, "n = 0 while true do host:makeObjects() n = n + 1 end"), LUA_OK);
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
    limits.Disarm();
    const std::string error = lua_tostring(L, -1);
    EXPECT_NE(error.find(ScriptLimits::kTooLongMessage), std::string::npos) << error;
    lua_getglobal(L, "n");
    EXPECT_LT(lua_tointeger(L, -1), 2000);
    lua_close(L);
}

}  // namespace
