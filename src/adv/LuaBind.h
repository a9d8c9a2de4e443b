// The talk engine's Lua binding: C++ classes, methods, properties, enums and globals made
// visible to Lua 5.3 through the plain C API.
//
// Usage (one registration per Lua state, after the state is opened):
//
//     LuaClass<CADVPoint>(L, "CADVPoint")
//         .Constructor<>()
//         .Constructor<float, float>()
//         .Method("set", &CADVPoint::Set)
//         .Property("Px", &CADVPoint::m_X);
//     LuaClass<ImageDrawObject>(L, "ImageDrawObject").Base<IDrawObject>().Method(...);
//     LuaClass<BasicADVLayer>(L, "ADV").YieldingMethod("wait", &BasicADVLayer::LuaWait);
//     LuaEnum(L, "eDir", {{"right", 0}, {"left", 1}});
//     LuaSetGlobal(L, "g_ADVObject", layer);          // borrowed: Lua never frees it
//     LuaPush(L, std::make_shared<T>(...));            // shared: Lua holds a reference
//
// - Several registrations of one name are overloads; a call takes the first whose argument
//   count and types fit, else it fails with a Lua error naming the candidates.
// - Argument types: bool, integral types (a Lua number; one without an exact integer value
//   reads as 0), float/double, std::string, const char*, std::optional<int> (number, nil or
//   left out; only trailing), LuaTableArg (a table), LuaAnyArg (any value), references,
//   pointers and shared_ptrs of registered classes. A first parameter `lua_State*` takes no
//   Lua argument and receives the calling state.
// - Results: void, the types above, void* (light userdata), shared_ptr<T> (pushed as the
//   most derived registered class of the object), T* / T& (borrowed), or a registered value
//   type (copied into a shared holder).
// - What a constructor makes and a value copied for the script come from the talk objects'
//   pools (adv/AdvAllocator.h), under the bound a call makes talk objects under.
// - A property of a registered class type is a reference into its owner that keeps the
//   owner alive (`rect.p.Px = 3` changes the rect).
// - A method body reports a script error by throwing LuaError (its text is bounded); no
//   C++ exception and no Lua error ever unwinds through a frame with live C++ objects: the
//   entry point catches, copies the text, lets every C++ object die, then raises. The body
//   runs in a ScriptEngineSection (adv/ScriptLimits.h), so Lua itself raises nothing inside
//   it (no finalizer runs, the memory cap waits until the body has returned).
// - Every call is charged to the script's budget (ScriptLimits::kCallCost) before it runs.
// - A script cannot reach the binding's metatables, and their metamethods check what they
//   are given. An object whose box was finalized is destroyed: every use of it is refused.
// - A yielding method yields after its body has returned (the script goes on at the next
//   resume); it yields with no values.
#pragma once

#include <lua.hpp>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "adv/AdvAllocator.h"
#include "adv/ScriptLimits.h"

// A script-visible failure raised from C++: the text becomes the Lua error message.
class LuaError {
public:
    static constexpr size_t kMaxText = 1024;
    // printf-style; the text is cut at kMaxText - 1 bytes.
    explicit LuaError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* What() const { return m_Text; }

private:
    LuaError() = default;
    char m_Text[kMaxText] = {};
    friend LuaError LuaErrorText(const char* text);
};
// A LuaError holding a text as it stands (no formatting).
LuaError LuaErrorText(const char* text);

// A table argument: the stack index of the table in the calling state.
struct LuaTableArg {
    lua_State* L = nullptr;
    int m_Index = 0;
    // Element i (1-based) read raw: its number (0 when it has no exact integer value), or none
    // when it is not a number.
    std::optional<int> IntAt(int i) const;
    // Every value in Lua's traversal order; false when one is not a string.
    bool StringValues(std::vector<std::string>& out) const;
};
// Any value, nil included; the type is left to the method.
struct LuaAnyArg {
    lua_State* L = nullptr;
    int m_Index = 0;
    bool IsTable() const { return lua_type(L, m_Index) == LUA_TTABLE; }
    LuaTableArg AsTable() const { return {L, m_Index}; }
};

namespace luabind_detail {

struct ClassInfo;

// The userdata of every bound object.
struct Box {
    const ClassInfo* m_Class = nullptr;
    void* m_Ptr = nullptr;  // the object, as m_Class's type; null once the box was finalized
    std::shared_ptr<void> m_Keep;  // empty for a borrowed object
};

struct ClassInfo {
    std::string m_Name;
    const ClassInfo* m_Base = nullptr;
    void* (*m_ToBase)(void*) = nullptr;  // this class's pointer to its base's
};

// The class record of T, one per type for the whole program (names are set at registration).
template <class T>
ClassInfo& InfoOf() {
    static ClassInfo info;
    return info;
}

// Dynamic types registered anywhere, for pushing an object as its most derived class.
void RegisterDynamic(std::type_index type, const ClassInfo* info);
const ClassInfo* FindDynamic(std::type_index type);

// `ptr` (a pointer to an object of class `from`) as a pointer to class `to`, or null when
// `from` is not `to` nor derived from it.
void* CastTo(const ClassInfo* from, void* ptr, const ClassInfo* to);
// The bound object at a stack index as class `to`, or null.
void* ToClass(lua_State* L, int index, const ClassInfo* to, const std::shared_ptr<void>** keep = nullptr);
// Pushes a new box; sets its metatable from the class's registration in this state.
void PushBox(lua_State* L, const ClassInfo* info, void* ptr, std::shared_ptr<void> keep);
const char* TypeNameAt(lua_State* L, int index);

// Overloads of one name. Check tests the arguments (from stack index 1 on, self included for
// methods); Call runs the body and pushes its results, returning their count.
struct Overload {
    std::function<bool(lua_State*, int)> m_Check;
    std::function<int(lua_State*)> m_Call;
    std::string m_Signature;
    bool m_Yields = false;
};
struct OverloadSet {
    std::string m_Name;
    std::vector<Overload> m_Overloads;
};
// Pushes a C closure dispatching over a new overload set (owned by the state) and returns it.
OverloadSet* PushOverloadSet(lua_State* L, const std::string& name);
// The class's method and property tables in this state: pushes its metatable.
void PushClassMetatable(lua_State* L, const ClassInfo* info);
// Creates (or finds) the class's metatable and the global class table, and leaves nothing on
// the stack.
void DeclareClass(lua_State* L, const ClassInfo* info);
// Adds an overload to a method (or to the constructor when name is null).
void AddMethod(lua_State* L, const ClassInfo* info, const char* name, Overload overload);
void AddProperty(lua_State* L, const ClassInfo* info, const char* name, std::function<int(lua_State*)> getBody,
                 std::function<void(lua_State*)> setBody);

// --- argument conversion -------------------------------------------------------------------

template <class T>
struct ArgTraits;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <>
struct ArgTraits<bool> {
    static constexpr const char* kName = "boolean";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct ArgTraits<T> {
    static constexpr const char* kName = "number";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) { return static_cast<T>(lua_tointegerx(L, i, nullptr)); }
};
template <class T>
    requires std::is_floating_point_v<T>
struct ArgTraits<T> {
    static constexpr const char* kName = "number";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) { return static_cast<T>(lua_tonumberx(L, i, nullptr)); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr const char* kName = "string";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i) {
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return std::string(s, n);
    }
};
template <>
struct ArgTraits<const char*> {
    static constexpr const char* kName = "string";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* Get(lua_State* L, int i) { return lua_tostring(L, i); }
};
template <>
struct ArgTraits<std::optional<int>> {
    static constexpr const char* kName = "number or nil";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER || lua_isnoneornil(L, i); }
    static std::optional<int> Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) return std::nullopt;
        return static_cast<int>(lua_tointegerx(L, i, nullptr));
    }
};
template <>
struct ArgTraits<LuaTableArg> {
    static constexpr const char* kName = "table";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static LuaTableArg Get(lua_State* L, int i) { return {L, i}; }
};
template <>
struct ArgTraits<LuaAnyArg> {
    static constexpr const char* kName = "any";
    static bool Check(lua_State* L, int i) { return !lua_isnone(L, i); }
    static LuaAnyArg Get(lua_State* L, int i) { return {L, i}; }
};
// Registered classes: by reference, pointer or shared_ptr.
template <class T>
struct ClassArg {
    static bool Check(lua_State* L, int i) { return ToClass(L, i, &InfoOf<T>()) != nullptr; }
    static T* Ptr(lua_State* L, int i) { return static_cast<T*>(ToClass(L, i, &InfoOf<T>())); }
};
template <class T>
    requires std::is_class_v<T>
struct ArgTraits<T&> : ClassArg<std::remove_const_t<T>> {
    static constexpr const char* kName = "object";
    static T& Get(lua_State* L, int i) { return *ClassArg<std::remove_const_t<T>>::Ptr(L, i); }
};
template <class T>
    requires std::is_class_v<T>
struct ArgTraits<T*> : ClassArg<std::remove_const_t<T>> {
    static constexpr const char* kName = "object";
    static T* Get(lua_State* L, int i) { return ClassArg<std::remove_const_t<T>>::Ptr(L, i); }
};
template <class T>
struct ArgTraits<std::shared_ptr<T>> {
    static constexpr const char* kName = "object";
    static bool Check(lua_State* L, int i) { return ToClass(L, i, &InfoOf<T>()) != nullptr; }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        const std::shared_ptr<void>* keep = nullptr;
        T* p = static_cast<T*>(ToClass(L, i, &InfoOf<T>(), &keep));
        // A borrowed object comes as a non-owning handle.
        return std::shared_ptr<T>(keep ? *keep : std::shared_ptr<void>(), p);
    }
};

template <class A>
concept HasValueTraits = requires { ArgTraits<std::remove_cvref_t<A>>::kName; };
// The traits key of a parameter type: values by their plain type, registered classes by reference.
template <class A>
using Decay = std::conditional_t<HasValueTraits<A>, std::remove_cvref_t<A>, A>;

// --- result conversion ---------------------------------------------------------------------

template <class T>
constexpr bool kIsRegisteredValue = std::is_class_v<T> && !std::is_same_v<T, std::string>;

template <class R>
int PushResult(lua_State* L, R&& r);

inline int PushValue(lua_State* L, bool v) { lua_pushboolean(L, v); return 1; }
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
int PushValue(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); return 1; }
template <class T>
    requires std::is_floating_point_v<T>
int PushValue(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); return 1; }
inline int PushValue(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); return 1; }
inline int PushValue(lua_State* L, const char* v) { lua_pushstring(L, v); return 1; }
inline int PushValue(lua_State* L, void* v) { lua_pushlightuserdata(L, v); return 1; }

bool IsRegisteredIn(lua_State* L, const ClassInfo* info);

// The class record to push a T as: its dynamic type's when that is registered in this state.
template <class T>
const ClassInfo* PushClassOf(lua_State* L, T* p, void** adjusted) {
    if constexpr (std::is_polymorphic_v<T>) {
        const ClassInfo* dyn = FindDynamic(typeid(*p));
        if (dyn && IsRegisteredIn(L, dyn)) {
            *adjusted = const_cast<void*>(dynamic_cast<const void*>(p));
            return dyn;
        }
    }
    *adjusted = static_cast<void*>(const_cast<std::remove_const_t<T>*>(p));
    return &InfoOf<std::remove_const_t<T>>();
}

template <class T>
int PushValue(lua_State* L, const std::shared_ptr<T>& v) {
    if (!v) { lua_pushnil(L); return 1; }
    void* p = nullptr;
    const ClassInfo* info = PushClassOf(L, v.get(), &p);
    PushBox(L, info, p, std::shared_ptr<void>(v, p));
    return 1;
}
template <class T>
    requires std::is_class_v<T>
int PushValue(lua_State* L, T* v) {
    if (!v) { lua_pushnil(L); return 1; }
    void* p = nullptr;
    const ClassInfo* info = PushClassOf(L, v, &p);
    PushBox(L, info, p, nullptr);
    return 1;
}

}  // namespace luabind_detail

// Pushes a C++ value the way a method result is pushed: a registered class by value is copied
// into a shared holder, a pointer is borrowed, a shared_ptr shares.
template <class T>
int LuaPush(lua_State* L, T&& v) {
    using D = std::remove_cvref_t<T>;
    if constexpr (luabind_detail::kIsRegisteredValue<D> && !requires { typename D::element_type; }) {
        auto copy = MakeADVShared<D>(std::forward<T>(v));
        return luabind_detail::PushValue(L, copy);
    } else {
        return luabind_detail::PushValue(L, v);
    }
}

// Sets a global to a C++ object that Lua never owns.
// The object goes in as exactly class T, whatever its dynamic type.
template <class T>
void LuaSetGlobal(lua_State* L, const char* name, T* object) {
    luabind_detail::PushBox(L, &luabind_detail::InfoOf<T>(), object, nullptr);
    SetEngineGlobal(L, name);
}

// A global table of named integer constants.
void LuaEnum(lua_State* L, const char* name, std::initializer_list<std::pair<const char*, int>> values);

namespace luabind_detail {

template <class... A>
struct ArgList {
    static constexpr bool kTakesState =
        sizeof...(A) > 0 && std::is_same_v<std::tuple_element_t<0, std::tuple<A..., void>>, lua_State*>;
};

// Checks Lua arguments first..first+n-1 against the parameter types.
template <class... A, size_t... I>
bool CheckArgs([[maybe_unused]] lua_State* L, int first, std::index_sequence<I...>) {
    const int given = lua_gettop(L) - first + 1;
    constexpr int total = static_cast<int>(sizeof...(A));
    constexpr bool optional[] = {IsOptional<std::remove_cvref_t<A>>::value..., false};
    int required = total;
    while (required > 0 && optional[required - 1]) --required;
    if (given < required || given > total) return false;
    return (... && ArgTraits<Decay<A>>::Check(L, first + static_cast<int>(I)));
}
template <class... A>
bool CheckAll(lua_State* L, int first) {
    return CheckArgs<A...>(L, first, std::index_sequence_for<A...>{});
}
template <class... A>
std::string SignatureOf(const std::string& name, bool method) {
    std::string s = name + "(";
    if (method) s += "self";
    bool first = !method;
    ((s += (first ? "" : ", "), s += ArgTraits<Decay<A>>::kName, first = false), ...);
    return s + ")";
}

template <class F, class... A, size_t... I>
decltype(auto) InvokeWith([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, F&& f, std::index_sequence<I...>) {
    return f(ArgTraits<Decay<A>>::Get(L, first + static_cast<int>(I))...);
}

template <class R>
int PushAny(lua_State* L, R&& r) {
    return LuaPush(L, std::forward<R>(r));
}

// Runs f with the converted arguments and pushes its result.
template <class R, class... A, class F>
int CallAndPush(lua_State* L, int first, F&& f) {
    if constexpr (std::is_void_v<R>) {
        InvokeWith<F, A...>(L, first, std::forward<F>(f), std::index_sequence_for<A...>{});
        return 0;
    } else if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<std::remove_reference_t<R>>) {
        // A reference result is borrowed.
        R r = InvokeWith<F, A...>(L, first, std::forward<F>(f), std::index_sequence_for<A...>{});
        return PushValue(L, &r);
    } else {
        return PushAny(L, InvokeWith<F, A...>(L, first, std::forward<F>(f), std::index_sequence_for<A...>{}));
    }
}

// Splits a leading lua_State* parameter off.
template <class C, class R, class... A>
Overload MakeMethod(const std::string& name, R (C::*fn)(A...), bool yields);
template <class C, class R, class... A>
Overload MakeMethod(const std::string& name, R (C::*fn)(A...) const, bool yields) {
    return MakeMethod<C>(name, reinterpret_cast<R (C::*)(A...)>(fn), yields);
}

template <class C, class R, class... A>
Overload MakeMethodPlain(const std::string& name, R (C::*fn)(A...), bool yields) {
    Overload o;
    o.m_Check = [](lua_State* L, int first) {
        return ClassArg<C>::Check(L, first) && CheckAll<A...>(L, first + 1);
    };
    o.m_Call = [fn](lua_State* L) {
        const std::shared_ptr<void>* keep = nullptr;
        C* self = static_cast<C*>(ToClass(L, 1, &InfoOf<C>(), &keep));
        auto call = [&](auto&&... args) -> R { return (self->*fn)(std::forward<decltype(args)>(args)...); };
        if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<std::remove_reference_t<R>>) {
            // A reference into the object keeps the object alive.
            using V = std::remove_cvref_t<R>;
            V* member = const_cast<V*>(&InvokeWith<decltype(call)&, A...>(L, 2, call, std::index_sequence_for<A...>{}));
            PushBox(L, &InfoOf<V>(), member, std::shared_ptr<void>(keep ? *keep : std::shared_ptr<void>(), member));
            return 1;
        } else {
            return CallAndPush<R, A...>(L, 2, call);
        }
    };
    o.m_Signature = SignatureOf<A...>(name, true);
    o.m_Yields = yields;
    return o;
}
template <class C, class R, class... A>
Overload MakeMethodState(const std::string& name, R (C::*fn)(lua_State*, A...), bool yields) {
    Overload o;
    o.m_Check = [](lua_State* L, int first) {
        return ClassArg<C>::Check(L, first) && CheckAll<A...>(L, first + 1);
    };
    o.m_Call = [fn](lua_State* L) {
        C* self = ClassArg<C>::Ptr(L, 1);
        return CallAndPush<R, A...>(L, 2, [&](auto&&... args) -> R { return (self->*fn)(L, std::forward<decltype(args)>(args)...); });
    };
    o.m_Signature = SignatureOf<A...>(name, true);
    o.m_Yields = yields;
    return o;
}
template <class C, class R, class... A>
Overload MakeMethod(const std::string& name, R (C::*fn)(A...), bool yields) {
    if constexpr (ArgList<A...>::kTakesState) {
        return MakeMethodState<C>(name, fn, yields);
    } else {
        return MakeMethodPlain<C>(name, fn, yields);
    }
}

template <class T, class... A>
Overload MakeConstructor(const std::string& name) {
    Overload o;
    // The class table is argument 1 of its __call.
    o.m_Check = [](lua_State* L, int first) { return CheckAll<A...>(L, first + 1); };
    o.m_Call = [](lua_State* L) {
        auto make = [](auto&&... args) { return MakeADVShared<T>(std::forward<decltype(args)>(args)...); };
        std::shared_ptr<T> p = InvokeWith<decltype(make)&, A...>(L, 2, make, std::index_sequence_for<A...>{});
        PushBox(L, &InfoOf<T>(), p.get(), std::shared_ptr<void>(p, p.get()));
        return 1;
    };
    o.m_Signature = SignatureOf<A...>(name, false);
    return o;
}

}  // namespace luabind_detail

// Registers (or extends) the class T under a Lua name in one state.
template <class T>
class LuaClass {
public:
    LuaClass(lua_State* L, const char* name) : L(L) {
        auto& info = luabind_detail::InfoOf<T>();
        info.m_Name = name;
        if constexpr (std::is_polymorphic_v<T>) luabind_detail::RegisterDynamic(typeid(T), &info);
        luabind_detail::DeclareClass(L, &info);
    }

    // Declares the registered class B as T's base: B's methods and properties work on T, and
    // a T is accepted where a B is asked for.
    template <class B>
    LuaClass& Base() {
        auto& info = luabind_detail::InfoOf<T>();
        info.m_Base = &luabind_detail::InfoOf<B>();
        info.m_ToBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    template <class... A>
    LuaClass& Constructor() {
        luabind_detail::AddMethod(L, &Info(), nullptr, luabind_detail::MakeConstructor<T, A...>(Info().m_Name));
        return *this;
    }

    template <class F>
    LuaClass& Method(const char* name, F fn) {
        luabind_detail::AddMethod(L, &Info(), name, luabind_detail::MakeMethod<T>(name, fn, false));
        return *this;
    }
    // The script stops after the call returns and goes on at the next resume.
    template <class F>
    LuaClass& YieldingMethod(const char* name, F fn) {
        luabind_detail::AddMethod(L, &Info(), name, luabind_detail::MakeMethod<T>(name, fn, true));
        return *this;
    }

    // A read-write field. A field of a registered class type is read as a reference into the
    // object (keeping it alive) and written by copy.
    template <class V>
    LuaClass& Property(const char* name, V T::*field) {
        using namespace luabind_detail;
        std::function<int(lua_State*)> get = [field](lua_State* L) {
            T* self = ClassArg<T>::Ptr(L, 1);
            if constexpr (kIsRegisteredValue<V>) {
                const std::shared_ptr<void>* keep = nullptr;
                ToClass(L, 1, &InfoOf<T>(), &keep);
                V* member = &(self->*field);
                PushBox(L, &InfoOf<V>(), member, std::shared_ptr<void>(keep ? *keep : std::shared_ptr<void>(), member));
                return 1;
            } else {
                return PushValue(L, self->*field);
            }
        };
        std::function<void(lua_State*)> set = [field, name = std::string(name)](lua_State* L) {
            T* self = ClassArg<T>::Ptr(L, 1);
            if (!ArgTraits<Decay<V&>>::Check(L, 3))
                throw LuaError("property '%s' cannot take a %s", name.c_str(), TypeNameAt(L, 3));
            if constexpr (kIsRegisteredValue<V>) {
                self->*field = ArgTraits<V&>::Get(L, 3);
            } else {
                self->*field = ArgTraits<V>::Get(L, 3);
            }
        };
        AddProperty(L, &Info(), name, std::move(get), std::move(set));
        return *this;
    }

private:
    static luabind_detail::ClassInfo& Info() { return luabind_detail::InfoOf<T>(); }
    lua_State* L;
};
