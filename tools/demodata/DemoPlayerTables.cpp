// The heroine's two magic tables: damage and stun by shot kind, one number a line, written
// with CR LF line ends as a Windows-made file would have them.
#include <string>

#include "demodata/DemoData.h"
#include "player/Player.h"

namespace demodata {

namespace {

std::string Table(const char* value) {
    std::string text;
    for (int k = 0; k < PLAYER_TABLE_SIZE; ++k) text += std::string(value) + "\r\n";
    return text;
}

}  // namespace

void AddPlayerTables(FileMap& files) {
    files["txt/playermagicdamage.txt"] = Table("1.0");
    files["txt/playermagicpiyori.txt"] = Table("50");
}

}  // namespace demodata
