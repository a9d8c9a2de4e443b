// save_probe SAVE.DAT: what a save.dat holds of each slot, one line each, for the scripts that
// check what the real game wrote ("slot 0: world 1 stage 3 progress 3 seconds 12 money 0"). Exits
// with 1, saying why, when the file cannot be read or decoded whole.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/SaveCodec.h"
#include "core/SaveData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_probe SAVE.DAT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "%s cannot be read\n", argv[1]);
        return 1;
    }
    cSaveData data;
    std::string why;
    if (DecodeSaveData(bytes.data(), bytes.size(), data, &why) != eSaveDecode::Ok) {
        std::fprintf(stderr, "%s is not a whole save: %s\n", argv[1], why.c_str());
        return 1;
    }
    for (int s = 0; s < SAVE_SLOTS; ++s)
        std::printf("slot %d: world %d stage %d progress %d seconds %d money %d\n", s, data.m_World[s], data.m_Stage[s],
                    data.m_Progress[s], data.m_PlaySeconds[s], data.m_Money[s]);
    return 0;
}
