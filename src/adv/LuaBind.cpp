/*
 * Runtime half of the Lua binding. For each Lua state, each registered class gets a metatable
 * stored in the registry under its ClassInfo address, and that metatable holds method, getter and
 * setter tables whose values are dispatcher closures. Each dispatcher carries an OverloadSet
 * userdata as upvalue 1. A call goes through Dispatch, which charges the script budget and runs
 * DispatchBody inside a scope that catches every C++ exception, then raises or yields only after
 * those C++ objects have ended. Objects travel as Box userdata whose metamethods walk the class's
 * base chain; the typeid map is shared by the whole process.
 */
#include "adv/LuaBind.h"

#include <cstdio>
#include <exception>
#include <new>
#include <unordered_map>

#include "adv/AdvAllocator.h"
#include "adv/ScriptLimits.h"

LuaError::LuaError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_Text, sizeof m_Text, format, args);
    va_end(args);
}

// Formatting through "%s" keeps any percent sign in the text literal, and a null text becomes an
// empty message.
LuaError LuaErrorText(const char* text) {
    LuaError e;
    std::snprintf(e.m_Text, sizeof e.m_Text, "%s", text ? text : "");
    return e;
}

std::optional<int> LuaTableArg::IntAt(int i) const {
    // A raw read, so a metatable's __index on the table is not consulted; the pop below leaves the
    // stack as it was.
    lua_rawgeti(L, m_Index, i);
    std::optional<int> out;
    if (lua_type(L, -1) == LUA_TNUMBER) out = static_cast<int>(lua_tointegerx(L, -1, nullptr));
    lua_pop(L, 1);
    return out;
}

bool LuaTableArg::StringValues(std::vector<std::string>& out) const {
    // Made absolute because the pushes below would shift a relative index.
    const int table = lua_absindex(L, m_Index);
    // Each value counts its bytes and one more, so that a table of empty texts is bounded too.
    size_t total = 0;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        if (lua_type(L, -1) != LUA_TSTRING) {
            // Pops both the value and the key, ending the traversal; out keeps whatever was
            // appended before this point, and it is never cleared.
            lua_pop(L, 2);
            return false;
        }
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        total += n + 1;
        if (total > ScriptLimits::kMaxEngineText) {
            lua_pop(L, 2);
            throw LuaError("a table of texts holds more than %zu bytes in all; %s", ScriptLimits::kMaxEngineText,
                           ScriptLimits::kEngineTextRule);
        }
        out.emplace_back(s, n);
        // Only the value is popped, so the key stays for the next lua_next.
        lua_pop(L, 1);
    }
    // Work is the byte total per kBytesPerUnit plus one per text; for example, texts of 3 and 5
    // bytes make total 10 and count 2.
    AddScriptWork(static_cast<int64_t>(total / ScriptLimits::kBytesPerUnit + out.size()));
    return true;
}

void LuaEnum(lua_State* L, const char* name, std::initializer_list<std::pair<const char*, int>> values) {
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const auto& [key, value] : values) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, key);
    }
    SetEngineGlobal(L, name);
}

namespace luabind_detail {
namespace {

// Registry keys and metatable fields of this binding.
const char kBoxMarker[] = "__kaliso_box";
const char kMethods[] = "__kaliso_methods";
const char kGetters[] = "__kaliso_getters";
const char kSetters[] = "__kaliso_setters";
const char kConstructor[] = "__kaliso_new";
const char kOverloadSetMeta[] = "kaliso.overloadset";
const char kUnregisteredMeta[] = "kaliso.unregistered";

// A function-local static, so one map serves every Lua state for the life of the program.
std::unordered_map<std::type_index, const ClassInfo*>& Dynamics() {
    static std::unordered_map<std::type_index, const ClassInfo*> map;
    return map;
}

// The box at a stack index, for the metamethods of boxes: a userdata with a class metatable
// or the metatable of unregistered classes; null for anything else.
Box* BoxAt(lua_State* L, int index) {
    // lua_getmetatable pushes only when a metatable exists, so the early return leaves the stack
    // untouched.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    bool box = lua_getfield(L, -1, kBoxMarker) == LUA_TBOOLEAN;
    lua_pop(L, 1);
    if (!box) {
        luaL_getmetatable(L, kUnregisteredMeta);
        // luaL_getmetatable pushes nil when the unregistered metatable was never made, and nil
        // never equals a table, so such userdata is not a box.
        box = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 1);
    }
    // Pops the metatable, which leaves the stack balanced on every path.
    lua_pop(L, 1);
    return box ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

// Argument 1 of a metamethod, which a script may call with anything.
Box* SelfBox(lua_State* L, const char* metamethod) {
    Box* box = BoxAt(L, 1);
    if (!box) luaL_error(L, "bad argument #1 to '%s' (bound object expected, got %s)", metamethod, luaL_typename(L, 1));
    return box;
}

// The object is released, and the box stays behind as a destroyed object: a weak table's key
// holds it until the next collection, and every use of it is refused.
int BoxGc(lua_State* L) {
    // luaL_error does not return, so box is non-null past this point.
    Box* box = SelfBox(L, "__gc");
    // Drops a shared reference, if any; a borrowed object's owner is untouched.
    box->m_Keep.reset();
    box->m_Ptr = nullptr;
    return 0;
}

const char* ClassNameOf(const Box* box) { return box->m_Class ? box->m_Class->m_Name.c_str() : "?"; }

// A script cannot reach a metatable of the binding: getmetatable answers false.
void LockMetatable(lua_State* L) {
    // Expects the metatable on top of the stack and leaves it there.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
}

int OverloadSetGc(lua_State* L) {
    // luaL_checkudata refuses anything that is not an overload set, so a script cannot hand this
    // finalizer a foreign userdata.
    auto* set = static_cast<OverloadSet*>(luaL_checkudata(L, 1, kOverloadSetMeta));
    set->~OverloadSet();
    // Emptied, so that a second call finds nothing to destroy.
    new (set) OverloadSet{};
    return 0;
}

// Both are negative, so neither can be mistaken for a result count, which is never below zero.
enum { kRaise = -1, kYield = -2 };

// Everything C++ of a call happens here; nothing Lua-raised may leave it, and it leaves no
// C++ object alive when it returns.
int DispatchBody(lua_State* L, const OverloadSet& set, char* message, size_t size) noexcept {
    try {
        // Oversized texts are refused before any overload is tried, whatever their position.
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (lua_type(L, i) != LUA_TSTRING) continue;
            size_t length = 0;
            lua_tolstring(L, i, &length);
            if (length > ScriptLimits::kMaxEngineText) {
                std::snprintf(message, size, "%s: argument %d is a text of %zu bytes; %s", set.m_Name.c_str(), i,
                              length, ScriptLimits::kEngineTextRule);
                return kRaise;
            }
        }
        // Overloads are tried in registration order, and the first whose Check passes wins.
        for (const Overload& o : set.m_Overloads) {
            if (!o.m_Check(L, 1)) continue;
            const int results = o.m_Call(L);
            return o.m_Yields ? kYield : results;
        }
        // Reached only when nothing fits. ToClass refuses a finalized box, so a destroyed argument
        // is the likelier cause, and it is named before the generic message.
        for (int i = 1; i <= lua_gettop(L); ++i) {
            const Box* box = BoxAt(L, i);
            if (box && !box->m_Ptr) {
                std::snprintf(message, size, "%s: argument %d is a destroyed %s object", set.m_Name.c_str(), i,
                              ClassNameOf(box));
                return kRaise;
            }
        }
        std::string text = "No matching overload found for " + set.m_Name + " with (";
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (i > 1) text += ", ";
            text += TypeNameAt(L, i);
        }
        text += "); candidates:";
        for (const Overload& o : set.m_Overloads) text += "\n\t" + o.m_Signature;
        // The composed text is cut to fit the buffer.
        std::snprintf(message, size, "%s", text.c_str());
    } catch (const LuaError& e) {
        std::snprintf(message, size, "%s", e.What());
    } catch (const std::bad_alloc&) {
        std::snprintf(message, size, "%s: not enough memory", set.m_Name.c_str());
    } catch (const std::exception& e) {
        std::snprintf(message, size, "%s: %s", set.m_Name.c_str(), e.what());
    } catch (...) {
        std::snprintf(message, size, "%s: unknown C++ exception", set.m_Name.c_str());
    }
    return kRaise;
}

int Dispatch(lua_State* L) {
    // Upvalue 1 is the OverloadSet userdata that PushOverloadSet closed over.
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    ScriptLimits* limits = ScriptLimits::Of(L);
    // A true result ends the call through RaiseTooLong before the body runs.
    if (limits && limits->Charge(ScriptLimits::kCallCost)) return RaiseTooLong(L, 1);
    char message[LuaError::kMaxText];
    message[0] = '\0';
    int r;
    TakeScriptWork();
    // Pool bytes allocated during the body are counted as script work below.
    const uint64_t allocated = adv_pool_detail::g_AllocatedBytes;
    {
        ScriptEngineSection section(L);
        // Without limits the cap passed is 0.
        ADVAllocationLimit objects(limits ? limits->Cap() : 0);
        r = DispatchBody(L, *set, message, sizeof message);
    }
    // For example, 8 KiB allocated with a kBytesPerUnit of 1024 adds 8 units.
    AddScriptWork(static_cast<int64_t>((adv_pool_detail::g_AllocatedBytes - allocated) / ScriptLimits::kBytesPerUnit));
    if (limits && limits->Charge(TakeScriptWork())) return RaiseTooLong(L, 1);
    // Only trivially destructible locals remain in this frame: raising or yielding is safe.
    if (r == kRaise) {
        lua_pushstring(L, message);
        return lua_error(L);
    }
    // Checked only after the body, because the section kept the memory cap waiting while the body
    // ran.
    if (SettleScriptMemory(L)) {
        lua_pushliteral(L, "not enough memory");
        return lua_error(L);
    }
    if (r == kYield) return lua_yield(L, 0);
    return r;
}

// Unlike BoxAt, only class metatables carrying the marker count here, so a box of an unregistered
// class never reaches ToClass or TypeNameAt's class branch.
bool IsBox(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    const bool box = lua_getfield(L, -1, kBoxMarker) == LUA_TBOOLEAN;
    lua_pop(L, 2);
    return box;
}

// Pushes field `field` of the class's metatable (a table).
void PushClassTable(lua_State* L, const ClassInfo* info, const char* field) {
    // Leaves exactly one value, the field, above the original stack.
    PushClassMetatable(L, info);
    lua_getfield(L, -1, field);
    lua_remove(L, -2);
}

// A box whose object is gone refuses every use.
int RaiseDestroyed(lua_State* L, const Box* box) {
    return luaL_error(L, "attempt to use a destroyed %s object", ClassNameOf(box));
}

// __index: methods first, then property getters, along the base chain.
int Index(lua_State* L) {
    const Box* box = SelfBox(L, "__index");
    if (!box->m_Ptr) return RaiseDestroyed(L, box);
    // At each class, methods are checked before getters, so a method hides a getter of the same
    // name in that class; then the search moves to the base.
    for (const ClassInfo* c = box->m_Class; c; c = c->m_Base) {
        PushClassTable(L, c, kMethods);
        lua_pushvalue(L, 2);
        // The dispatcher is on top; Lua takes it as the single result and discards the tables
        // below it.
        if (lua_rawget(L, -2) != LUA_TNIL) return 1;
        lua_pop(L, 2);
        PushClassTable(L, c, kGetters);
        lua_pushvalue(L, 2);
        if (lua_rawget(L, -2) != LUA_TNIL) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            // The getter's dispatcher receives (self, key), and its Check tests only self.
            lua_call(L, 2, 1);
            return 1;
        }
        lua_pop(L, 2);
    }
    // An unknown key reads as nil rather than raising.
    lua_pushnil(L);
    return 1;
}

int NewIndex(lua_State* L) {
    const Box* box = SelfBox(L, "__newindex");
    if (!box->m_Ptr) return RaiseDestroyed(L, box);
    for (const ClassInfo* c = box->m_Class; c; c = c->m_Base) {
        PushClassTable(L, c, kSetters);
        lua_pushvalue(L, 2);
        // A setter found in any class along the base chain takes the write; otherwise the write
        // fails below.
        if (lua_rawget(L, -2) != LUA_TNIL) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 3);
            lua_call(L, 3, 0);
            return 0;
        }
        lua_pop(L, 2);
    }
    // A non-string key is named "?" in the message.
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    lua_pushfstring(L, "no writable property '%s' in class %s", key, ClassNameOf(box));
    return lua_error(L);
}

int ToString(lua_State* L) {
    const Box* box = SelfBox(L, "__tostring");
    if (box->m_Ptr)
        lua_pushfstring(L, "%s: %p", ClassNameOf(box), box->m_Ptr);
    else
        lua_pushfstring(L, "%s: destroyed", ClassNameOf(box));
    return 1;
}

// The class table's __call: the constructor overloads.
int Construct(lua_State* L) {
    // The upvalue is the ClassInfo address, which is also the registry key of the class metatable.
    lua_rawgetp(L, LUA_REGISTRYINDEX, lua_touserdata(L, lua_upvalueindex(1)));
    lua_getfield(L, -1, kConstructor);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) return luaL_error(L, "class has no constructor");
    // The dispatcher goes under every argument, so it receives the class table first and then the
    // script's arguments, as MakeConstructor's Check expects.
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

}  // namespace

// A second registration of the same type replaces the first.
void RegisterDynamic(std::type_index type, const ClassInfo* info) { Dynamics()[type] = info; }

const ClassInfo* FindDynamic(std::type_index type) {
    auto it = Dynamics().find(type);
    return it == Dynamics().end() ? nullptr : it->second;
}

bool IsRegisteredIn(lua_State* L, const ClassInfo* info) {
    // Keyed by the ClassInfo address in each state's own registry, so a class can be registered in
    // one state and not in another.
    const bool found = lua_rawgetp(L, LUA_REGISTRYINDEX, info) == LUA_TTABLE;
    lua_pop(L, 1);
    return found;
}

void* CastTo(const ClassInfo* from, void* ptr, const ClassInfo* to) {
    // For example, with from as Derived and to as Base, Derived is not to, so m_ToBase adjusts
    // ptr, and at Base it matches; a missing m_ToBase before the match gives null.
    for (const ClassInfo* c = from; c; c = c->m_Base) {
        if (c == to) return ptr;
        if (!c->m_ToBase) return nullptr;
        ptr = c->m_ToBase(ptr);
    }
    return nullptr;
}

void* ToClass(lua_State* L, int index, const ClassInfo* to, const std::shared_ptr<void>** keep) {
    if (!IsBox(L, index)) return nullptr;
    const Box* box = static_cast<const Box*>(lua_touserdata(L, index));
    if (!box->m_Ptr) return nullptr;
    void* p = CastTo(box->m_Class, box->m_Ptr, to);
    // keep is set only on success, and it points at null for a borrowed box.
    if (p && keep) *keep = box->m_Keep ? &box->m_Keep : nullptr;
    return p;
}

void PushBox(lua_State* L, const ClassInfo* info, void* ptr, std::shared_ptr<void> keep) {
    void* mem = lua_newuserdata(L, sizeof(Box));
    new (mem) Box{info, ptr, std::move(keep)};
    // For a registered class, the class metatable pushed here is the one set below.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, info) != LUA_TTABLE) {
        // A class this state never registered: the object is held, but has no methods.
        lua_pop(L, 1);
        // luaL_newmetatable pushes the table whether it is new or existing; only a new one is
        // filled.
        if (luaL_newmetatable(L, kUnregisteredMeta)) {
            lua_pushcfunction(L, BoxGc);
            lua_setfield(L, -2, "__gc");
            LockMetatable(L);
        }
    }
    // Pops the metatable and leaves the box on top.
    lua_setmetatable(L, -2);
}

const char* TypeNameAt(lua_State* L, int index) {
    if (IsBox(L, index)) {
        const Box* box = static_cast<const Box*>(lua_touserdata(L, index));
        if (!box->m_Ptr) return "destroyed object";
        if (box->m_Class) return box->m_Class->m_Name.c_str();
    }
    return luaL_typename(L, index);
}

OverloadSet* PushOverloadSet(lua_State* L, const std::string& name) {
    void* mem = lua_newuserdata(L, sizeof(OverloadSet));
    // The set lives in Lua-owned userdata; the pointer returned stays usable while the closure
    // that holds it lives.
    auto* set = new (mem) OverloadSet{name, {}};
    if (luaL_newmetatable(L, kOverloadSetMeta)) {
        lua_pushcfunction(L, OverloadSetGc);
        lua_setfield(L, -2, "__gc");
        LockMetatable(L);
    }
    lua_setmetatable(L, -2);
    // The userdata becomes upvalue 1 and leaves the stack, so only the closure remains.
    lua_pushcclosure(L, Dispatch, 1);
    return set;
}

void PushClassMetatable(lua_State* L, const ClassInfo* info) { lua_rawgetp(L, LUA_REGISTRYINDEX, info); }

void DeclareClass(lua_State* L, const ClassInfo* info) {
    // Returns at once if the class is already in this state, so registering it again adds
    // overloads to the same tables.
    if (IsRegisteredIn(L, info)) return;
    lua_createtable(L, 0, 12);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, kBoxMarker);
    lua_pushstring(L, info->m_Name.c_str());
    lua_setfield(L, -2, "__name");
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, Index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, NewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, ToString);
    lua_setfield(L, -2, "__tostring");
    LockMetatable(L);
    lua_newtable(L);
    lua_setfield(L, -2, kMethods);
    lua_newtable(L);
    lua_setfield(L, -2, kGetters);
    lua_newtable(L);
    lua_setfield(L, -2, kSetters);
    // Pops the metatable into the registry under the ClassInfo address.
    lua_rawsetp(L, LUA_REGISTRYINDEX, info);

    // The global class table: calling it constructs.
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_pushcclosure(L, Construct, 1);
    lua_setfield(L, -2, "__call");
    LockMetatable(L);
    lua_setmetatable(L, -2);
    SetEngineGlobal(L, info->m_Name.c_str());
}

namespace {

// Adds an overload to the dispatcher stored under `key` in table `table` (a stack index).
void AddTo(lua_State* L, int table, const char* key, const std::string& fullName, Overload overload) {
    table = lua_absindex(L, table);
    OverloadSet* set = nullptr;
    // An existing function under the key is taken as a dispatcher, and its set gets the new
    // overload; this is how several registrations of one name become overloads.
    if (lua_getfield(L, table, key) == LUA_TFUNCTION) {
        lua_getupvalue(L, -1, 1);
        set = static_cast<OverloadSet*>(lua_touserdata(L, -1));
        lua_pop(L, 2);
    } else {
        lua_pop(L, 1);
        set = PushOverloadSet(L, fullName);
        lua_setfield(L, table, key);
    }
    set->m_Overloads.push_back(std::move(overload));
}

}  // namespace

void AddMethod(lua_State* L, const ClassInfo* info, const char* name, Overload overload) {
    PushClassMetatable(L, info);
    // The constructor set sits directly in the metatable, which Construct looks up by
    // kConstructor.
    if (!name) {
        AddTo(L, -1, kConstructor, info->m_Name, std::move(overload));
    } else {
        lua_getfield(L, -1, kMethods);
        AddTo(L, -1, name, info->m_Name + ":" + name, std::move(overload));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void AddProperty(lua_State* L, const ClassInfo* info, const char* name, std::function<int(lua_State*)> getBody,
                 std::function<void(lua_State*)> setBody) {
    // Only self is checked at dispatch; the setter body tests the value's type itself.
    auto isSelf = [info](lua_State* L, int first) { return ToClass(L, first, info) != nullptr; };
    Overload get;
    get.m_Check = isSelf;
    get.m_Call = std::move(getBody);
    get.m_Signature = info->m_Name + "." + name;
    Overload set;
    set.m_Check = isSelf;
    set.m_Call = [body = std::move(setBody)](lua_State* L) {
        body(L);
        return 0;
    };
    set.m_Signature = info->m_Name + "." + name + " = value";
    PushClassMetatable(L, info);
    lua_getfield(L, -1, kGetters);
    AddTo(L, -1, name, info->m_Name + "." + name, std::move(get));
    lua_pop(L, 1);
    lua_getfield(L, -1, kSetters);
    AddTo(L, -1, name, info->m_Name + "." + name, std::move(set));
    // Pops the setters table and the metatable.
    lua_pop(L, 2);
}

}  // namespace luabind_detail
