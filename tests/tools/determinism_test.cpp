// Determinism: the whole game run twice on a busy demo stage, with one seed and one input, gives
// the same play state on every frame (the replay's state hash): once in this process, once as
// the replay program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "replay/Replay.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Text(FILE* f) {
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// The replay's output lines, run in this process.
std::vector<std::string> ReplayLines(const std::vector<std::string>& args) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    const int code = replay::RunReplay(args, out, err);
    const std::string errors = Text(err);
    EXPECT_EQ(code, 0) << errors;
    return Lines(Text(out));
}

std::string Value(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 3;
    return line.substr(from, line.find_first_of(",}", from) - from);
}

// The busiest arena: waves of jellyfish, birds, archers and the bouncing rabbit over the whole
// run, while the heroine runs, jumps and shoots back and forth.
TEST(Determinism, ABusyStageRunsTheSameTwice) {
    TempDir dir;
    // A folder for each run, side by side.
    for (const char* run : {"a", "b"}) {
        std::filesystem::create_directory(dir / run);
        std::filesystem::copy_file(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin", dir / run / "data.bin");
    }
    std::ostringstream keys;
    for (int f = 60; f < 3000; f += 240) keys << f << " RIGHT,Z\n" << f + 100 << " RIGHT,X\n" << f + 120 << " LEFT,Z\n";
    dir.WriteFile("keys.txt", keys.str());
    auto args = [&dir](const char* run) {
        return std::vector<std::string>{"--folder", (dir / run).string(), "--stage", "4-8", "--frames", "3000",
                                        "--seed", "12345", "--input", (dir / "keys.txt").string()};
    };

    // The tool keeps its data folder for one run per process, so the second run is the program,
    // started first so that both run side by side.
    std::string command = KALISO_REPLAY;
    for (const std::string& a : args("b")) command += " " + a;
    command += " > " + (dir / "second.jsonl").string();
    testsupport::cProgram program(command);
    ASSERT_TRUE(program.Started());
    const auto first = ReplayLines(args("a"));
    const testsupport::stExit end = program.Wait();
    ASSERT_TRUE(end.Succeeded()) << end.Describe();
    const auto second = Lines(dir.ReadFile("second.jsonl"));
    ASSERT_EQ(first.size(), 3001u);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(first.back(), "{\"end\":true,\"frames\":3000,\"log_errors\":0}");
    EXPECT_EQ(second.back(), first.back());
    std::set<std::string> hashes;
    long long mostObjects = 0;
    for (size_t f = 0; f + 1 < first.size(); ++f) {
        const std::string h = Value(first[f], "hash");
        ASSERT_FALSE(h.empty()) << first[f];
        ASSERT_EQ(Value(second[f], "hash"), h) << "frame " << f << "\n" << first[f] << "\n" << second[f];
        hashes.insert(h);
        mostObjects = std::max(mostObjects, std::stoll(Value(first[f], "objects")));
    }
    // Busy indeed: the state changes nearly every frame and the waves fill the stage.
    EXPECT_GT(hashes.size(), 2900u);
    EXPECT_GT(mostObjects, 12);
}

}  // namespace
