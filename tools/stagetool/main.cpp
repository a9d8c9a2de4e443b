// stagetool: prints a stage file as a layout, or builds a stage file from a layout.
//
//   stagetool show FILE.dsm            the layout of any stage file (the original data's too)
//   stagetool build FILE.txt OUT.dsm   the stage file of a layout
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "demodata/StageLayout.h"
#include "stagecore/StageInfo.h"

namespace {

// Exit status 2 marks a wrong command line, set apart from 1 for a file that cannot be read,
// parsed or written.
int Usage() {
    std::fprintf(stderr,
                 "usage: stagetool show FILE.dsm            print a stage file as a layout\n"
                 "       stagetool build FILE.txt OUT.dsm   build a stage file from a layout\n");
    return 2;
}

// Reads the whole file as raw bytes; reaching its end sets eof and fail, so only bad() counts as a
// read error.
bool ReadAll(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Show(const char* path) {
    std::string bytes;
    if (!ReadAll(path, bytes)) {
        std::fprintf(stderr, "stagetool: cannot read %s\n", path);
        return 1;
    }
    CStageInfo info;
    // On success, info.m_Model is what FormatLayout turns into text, and that text goes to stdout
    // byte for byte.
    if (!info.LoadFromMemory(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "stagetool: %s is not a stage file (malformed, a wrong element type, or no main map)\n",
                     path);
        return 1;
    }
    const std::string text = stagelayout::FormatLayout(info.m_Model);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int Build(const char* in, const char* out) {
    std::string text;
    if (!ReadAll(in, text)) {
        std::fprintf(stderr, "stagetool: cannot read %s\n", in);
        return 1;
    }
    CStageModel model;
    std::string error;
    // The input path is passed to ParseLayout, and its error text is printed as it is, without the
    // "stagetool:" prefix the other messages carry.
    if (!stagelayout::ParseLayout(text, in, model, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string bytes = stagelayout::EncodeStage(model);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    // A file that failed to open makes the write fail as well, so this one check covers opening,
    // writing and flushing.
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
        std::fprintf(stderr, "stagetool: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Argument counts must match exactly; anything else, an extra word included, prints the usage.
    if (argc == 3 && std::strcmp(argv[1], "show") == 0) return Show(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) return Build(argv[2], argv[3]);
    return Usage();
}
