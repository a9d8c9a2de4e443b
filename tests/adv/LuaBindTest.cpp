#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "adv/LuaBind.h"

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
    int Fail(int n) { throw LuaError("bad number %d", n); }
    void Pause() { ++m_Pauses; }
    int SumTable(LuaTableArg t) { return t.IntAt(1).value_or(100) + t.IntAt(2).value_or(100); }
    bool HasState(lua_State* L, int n) { return L != nullptr && n == 3; }
    int m_Pauses = 0;
};

class LuaBindTest : public ::testing::Test {
protected:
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
            .Method("hasState", &Host::HasState);
        LuaEnum(L, "eDir", {{"right", 0}, {"left", 1}});
        LuaSetGlobal(L, "host", &m_Host);
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk; returns "" or the error text.
    std::string Run(const char* code) {
        if (luaL_loadstring(L, code) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            std::string e = lua_tostring(L, -1);
            lua_pop(L, 1);
            return e;
        }
        return "";
    }
    std::string Global(const char* name) {
        lua_getglobal(L, name);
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
    EXPECT_EQ(Global("r1"), "9.0");
    EXPECT_EQ(Global("r2"), "7.0");
    EXPECT_EQ(Global("r3"), "1");
}

TEST_F(LuaBindTest, OverloadsAndOptionalArguments) {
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
    EXPECT_EQ(std::strlen(e.What()), LuaError::kMaxText - 1);
}

TEST_F(LuaBindTest, SharedResultIsItsMostDerivedClass) {
    ASSERT_EQ(Run("s = host:make() s:SetSide(3) area = s:Area() name = tostring(s)"), "");
    EXPECT_EQ(Global("area"), "9");
    EXPECT_EQ(Global("name").rfind("Square", 0), 0u);
}

TEST_F(LuaBindTest, MemberReferenceKeepsItsOwnerAlive) {
    ASSERT_EQ(Run("local r = Rect(1, 2, 3, 4) p = r.p r = nil collectgarbage() collectgarbage() "
                  "p.Px = 10 x = p.Px"), "");
    EXPECT_EQ(Global("x"), "10.0");
    ASSERT_EQ(Run("r = Rect() r.p.Py = 5 y = r.p.Py r.p = Point(7, 8) z = r.p.Px"), "");
    EXPECT_EQ(Global("y"), "5.0");
    EXPECT_EQ(Global("z"), "7.0");
}

TEST_F(LuaBindTest, YieldingMethodYieldsAfterItsBody) {
    lua_State* co = lua_newthread(L);
    ASSERT_EQ(luaL_loadstring(co, "host:pause() step = 1 host:pause() step = 2"), LUA_OK);
    int n = 0;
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

}  // namespace
