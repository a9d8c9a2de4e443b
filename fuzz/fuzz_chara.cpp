// Talk character setting files: a "setting.xml" and an "old_setting.xml" (the input split at
// its first zero byte) read into one registration as the game reads a folder with both, then
// every face the pictures cover laid out at every position, mirrored and not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "adv/CharaRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const char* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    const size_t split = zero ? static_cast<size_t>(zero - bytes) : size;
    std::vector<char> newer(bytes, bytes + split), older(zero ? zero + 1 : bytes + size, bytes + size);
    newer.push_back('\0');
    older.push_back('\0');

    stCharaReading reading;
    reading.m_Folder = "chara/";
    reading.m_Entry.m_Name = "fuzz";
    uintptr_t next = 1;
    const CharaPictureLoader load = [&](const std::string&) { return reinterpret_cast<TalkPicture>(next++); };
    if (!ReadCharaSettingText(newer.data(), CHARA_FORMAT_NEW, reading, load)) return 0;
    if (!zero || !ReadCharaSettingText(older.data(), CHARA_FORMAT_OLD, reading, load)) return 0;

    static volatile float sink;
    for (const auto& picture : reading.m_Entry.m_Pictures) {
        const int first = picture->GetFirstFace();
        const int count = std::min(picture->GetFaceCount(), 40);
        for (int i = -1; i <= count; ++i) {
            const int face = static_cast<int>(std::clamp<long long>(static_cast<long long>(first) + i, INT32_MIN, INT32_MAX));
            for (int position = 0; position < 4; ++position) {
                const stCharaLayout layout = LayoutCharaPicture(reading.m_Entry, face, position, 640.0f, 700.0f, position & 1);
                for (const stCharaPart& part : layout.m_Parts) sink = part.m_X + part.m_SrcX + part.m_SrcY;
            }
        }
    }
    return 0;
}
