/*
 * Finds a sheet table by name through a map that is built once, on the first call, from the list
 * of every table; if two tables share a name, the first one listed wins.
 */
#include "sprites/SpriteSheet.h"

#include <string_view>
#include <unordered_map>

const stSpriteSheetDef* FindSpriteSheetDef(std::string_view name) {
    static const auto byName = [] {
        std::unordered_map<std::string_view, const stSpriteSheetDef*> map;
        for (const stSpriteSheetDef* table : AllSpriteSheetDefs()) map.emplace(table->name, table);
        return map;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}
