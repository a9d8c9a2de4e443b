// The replay tool: its arguments and input files, the keys reaching the game, and whole runs
// of the real program on the demo data.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/FrameLoop.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "demodata/DemoData.h"
#include "framework/input/Input.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/common/RegularFile.h"
#include "replay/Replay.h"
#include "replay/ReplayEffects.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayInput.h"
#include "stagecore/BossBase.h"
#include "stagecore/StageScene.h"
#include "support/Deadline.h"
#include "support/DemoStageList.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

std::string Slurp(FILE* f) {
    std::rewind(f);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

struct stRunResult {
    int code;
    std::string out, err;
};

stRunResult RunInProcess(const std::vector<std::string>& args) {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    stRunResult r{replay::RunReplay(args, out, err), Slurp(out), Slurp(err)};
    std::fclose(out);
    std::fclose(err);
    return r;
}

TEST(ReplayArguments, BadArgumentsExitTwoWithOneLine) {
    TempDir dir;
    dir.WriteFile("bad.txt", "0 RIGHT\nten LEFT\n");
    const std::string badInput = (dir / "bad.txt").string();
    dir.WriteFile("bad-effects.txt", "0 10 640 360 0 0 0 255 0 1 0\n");
    const std::string badEffects = (dir / "bad-effects.txt").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--every", "0"},
        {"--seed", "-3"},
        {"--seed", "4294967296"},
        {"--stage", "20-1"},
        {"--stage", "1-100"},
        {"--stage", "1"},
        {"--stage", "1-"},
        {"--stage", "2-100"},
        {"--stage", "-1-1"},
        {"--stage", "1-1", "--slot", "3"},
        {"--slot", "1"},
        {"--talk", "1"},
        {"--stage", "1-1", "--talk", "-1"},
        {"--script-clock", "0"},
        {"--script-clock", "1s"},
        {"--folder", (dir / "missing").string()},
        {"--input", (dir / "missing.txt").string()},
        {"--input", badInput},
        {"--effects"},
        {"--effects", (dir / "missing.txt").string()},
        {"--effects", badEffects},
        {"--effects", badInput},
        {"--save-out"},
        {"--save-out", ""},
        {"--save-out", (dir / "bad.txt" / "saves").string()},  // a file in the way
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const stRunResult r = RunInProcess(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(ReplayArguments, DefaultsAndValues) {
    replay::stReplayOptions o;
    std::string error;
    ASSERT_TRUE(replay::ParseReplayArguments({}, o, error));
    EXPECT_EQ(o.m_Frames, 600);
    EXPECT_EQ(o.m_Seed, 1u);
    EXPECT_EQ(o.m_Every, 1);
    EXPECT_FALSE(o.m_Stage);
    EXPECT_EQ(o.m_Slot, -1);
    EXPECT_EQ(o.m_ScriptClock, 0);

    ASSERT_TRUE(replay::ParseReplayArguments(
        {"--frames", "0", "--stage", "6-9", "--slot", "2", "--seed", "4294967295", "--every", "7", "--trace"}, o,
        error))
        << error;
    EXPECT_EQ(o.m_Frames, 0);
    EXPECT_EQ(o.m_World, 6);
    EXPECT_EQ(o.m_StageNo, 9);
    EXPECT_EQ(o.m_Slot, 2);
    EXPECT_EQ(o.m_Seed, 4294967295u);
    EXPECT_EQ(o.m_Every, 7);
    EXPECT_TRUE(o.m_Trace);
    EXPECT_EQ(o.m_Talk, -1);
    ASSERT_TRUE(replay::ParseReplayArguments({"--stage", "1-1", "--talk", "32"}, o, error)) << error;
    EXPECT_EQ(o.m_Talk, 32);
    ASSERT_TRUE(replay::ParseReplayArguments({"--script-clock", "60000"}, o, error)) << error;
    EXPECT_EQ(o.m_ScriptClock, 60000);
    ASSERT_TRUE(replay::ParseReplayArguments({"--stage", "7-12"}, o, error)) << error;
    EXPECT_EQ(o.m_World, 7);
    EXPECT_EQ(o.m_StageNo, 12);
}

// The boss in a frame line: null without one, else every field from the boss it reports.
TEST(ReplayBoss, FieldsComeFromTheBossAndNullWithoutOne) {
    EXPECT_EQ(replay::BossJson(nullptr), "null");
    cBossBase boss;
    boss.m_Kind = 251;
    boss.m_Hp = 37.5f;
    boss.m_MaxHp = 120.0f;
    boss.m_Phase = 2;
    boss.m_BossState = BOSS_FIGHTING;
    boss.m_PiyoriTimer = 44;
    boss.m_X = 640.25f;
    boss.m_Y = 1140.0f;
    EXPECT_EQ(replay::BossJson(&boss), "{\"id\":251,\"hp\":37.5,\"phase\":2,\"state\":2,\"maxhp\":120,\"stun\":44,"
                                       "\"x\":640.25,\"y\":1140,\"dead\":false}");
    boss.m_Dead = 1;
    boss.m_Hp = std::nanf("");
    const std::string dead = replay::BossJson(&boss);
    EXPECT_NE(dead.find("\"hp\":null,"), std::string::npos) << dead;
    EXPECT_NE(dead.find("\"dead\":true}"), std::string::npos) << dead;
}

TEST(ReplayInput, BadLinesNameTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"10", "line 1:"},                          // no keys
        {"# start\n\nx RIGHT", "line 3:"},          // not a frame
        {"-5 RIGHT", "line 1:"},                    // negative frame
        {"+5 RIGHT", "line 1:"},
        {"5x RIGHT", "line 1:"},
        {"99999999999 RIGHT", "line 1:"},           // beyond an int
        {"0 RIGHT\n1 DIK_LEFT", "line 2:"},         // the prefix is not part of a name
        {"0 right", "line 1:"},                     // names are as DirectInput spells them
        {"0 RIGHT,", "line 1:"},                    // an empty name
        {"0 RIGHT, Z", "line 1:"},                  // a space inside the list
        {"5 Z\n5 X", "line 2:"},                    // the same frame twice
        {"5 Z\n4 X", "line 2:"},                    // going back
    };
    for (const auto& [text, where] : cases) {
        SCOPED_TRACE(text);
        replay::cInputScript script;
        std::string error;
        EXPECT_FALSE(replay::ParseInputScript(text, script, error));
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    }
}

TEST(ReplayInput, KeysAreHeldUntilTheNextLine) {
    replay::cInputScript script;
    std::string error;
    ASSERT_TRUE(replay::ParseInputScript("# a walk\r\n  3 RIGHT,Z   # jump while walking\n\n10 -\n12\tESCAPE\n",
                                         script, error))
        << error;
    uint8_t keys[256];
    const int right = replay::KeyCode("RIGHT"), z = replay::KeyCode("Z"), esc = replay::KeyCode("ESCAPE");
    const std::map<int, std::set<int>> expected = {
        {0, {}}, {2, {}}, {3, {right, z}}, {9, {right, z}}, {10, {}}, {11, {}}, {12, {esc}}, {100000, {esc}}};
    for (const auto& [frame, down] : expected) {
        script.Apply(frame, keys);
        for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code] != 0, down.count(code) == 1) << frame << " " << code;
    }
}

TEST(ReplayInput, EveryKeyNameReachesTheKeyboardTable) {
    headless::Reset();
    InitInput();
    // A few codes as the keyboard sends them; the rest must at least be distinct but for
    // the aliases.
    EXPECT_EQ(replay::KeyCode("ESCAPE"), 0x01);
    EXPECT_EQ(replay::KeyCode("RETURN"), 0x1C);
    EXPECT_EQ(replay::KeyCode("Z"), 0x2C);
    EXPECT_EQ(replay::KeyCode("LSHIFT"), 0x2A);
    EXPECT_EQ(replay::KeyCode("UP"), 0xC8);
    EXPECT_EQ(replay::KeyCode("DOWN"), 0xD0);
    EXPECT_EQ(replay::KeyCode("LEFT"), 0xCB);
    EXPECT_EQ(replay::KeyCode("RIGHT"), 0xCD);
    EXPECT_EQ(replay::KeyCode("UPARROW"), replay::KeyCode("UP"));
    std::map<int, int> namesPerCode;
    std::string text;
    int frame = 0;
    for (const replay::stKeyName& k : replay::KeyNames()) {
        ++namesPerCode[k.m_Code];
        text += std::to_string(frame++) + " " + std::string(k.m_Name) + "\n";
    }
    for (const auto& [code, names] : namesPerCode) EXPECT_LE(names, 2) << code;
    EXPECT_GE(namesPerCode.size(), 140u);

    replay::cInputScript script;
    std::string error;
    ASSERT_TRUE(replay::ParseInputScript(text, script, error)) << error;
    for (int f = 0; f < frame; ++f) {
        const replay::stKeyName& k = replay::KeyNames()[f];
        script.Apply(f, headless::CurrentInput().keys);
        PollInput();
        for (int code = 0; code < 256; ++code)
            ASSERT_EQ(g_KeyStates[code] != 0, code == k.m_Code) << k.m_Name << " " << code;
    }
}

TEST(ReplayEffects, BadLinesNameTheLineAndTheField) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0 10 640 360 0 0 0 255 0 1 0", "line 1: expected 12 fields"},
        {"# burst\n0 10 640 360 0 0 0 255 0 1 0 0 7", "line 2: expected 12 fields"},
        {"-1 10 640 360 0 0 0 255 0 1 0 0", "line 1: bad frame"},
        {"+1 10 640 360 0 0 0 255 0 1 0 0", "line 1: bad frame"},
        {"0 ten 640 360 0 0 0 255 0 1 0 0", "line 1: bad kind"},
        {"0 10.5 640 360 0 0 0 255 0 1 0 0", "line 1: bad kind"},
        {"0 10 nan 360 0 0 0 255 0 1 0 0", "line 1: bad x"},
        {"0 10 640 inf 0 0 0 255 0 1 0 0", "line 1: bad y"},
        {"0 10 640 360 1e99 0 0 255 0 1 0 0", "line 1: bad value"},
        {"0 10 640 360 0 0.5 0 255 0 1 0 0", "line 1: bad angle"},
        {"0 10 640 360 0 0 99999999999 255 0 1 0 0", "line 1: bad int"},
        {"0 10 640 360 0 0 0 x 0 1 0 0", "line 1: bad alpha"},
        {"0 10 640 360 0 0 0 255 0,1 1 0 0", "line 1: bad step"},
        {"0 10 640 360 0 0 0 255 0 1x 0 0", "line 1: bad scale"},
        {"0 10 640 360 0 0 0 255 0 1 - 0", "line 1: bad value2"},
        {"0 10 640 360 0 0 0 255 0 1 0 4.", "line 1: bad life"},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        replay::cEffectList list;
        std::string error;
        EXPECT_FALSE(replay::ParseEffectList(text, list, error));
        EXPECT_EQ(error.rfind(want, 0), 0u) << error;
        EXPECT_TRUE(list.m_Lines.empty());
    }
}

TEST(ReplayEffects, LinesAreHandedOutAtTheirFrameInFileOrder) {
    replay::cEffectList list;
    std::string error;
    ASSERT_TRUE(replay::ParseEffectList("# two frames\r\n"
                                        "  9 85 -12.5 300 30 -16384 70000 200 -5 1.5 0.25 -1 # a ring\n"
                                        "\n"
                                        "3 10 640 360 0 0 0 255 0 1 0 0\n"
                                        "9\t1 1 2 0 0 0 255 0 1 0 0\n",
                                        list, error))
        << error;
    EXPECT_TRUE(list.LinesAt(0).empty());
    ASSERT_EQ(list.LinesAt(3).size(), 1u);
    EXPECT_EQ(list.LinesAt(3)[0].m_Kind, 10);
    const auto nine = list.LinesAt(9);
    ASSERT_EQ(nine.size(), 2u);
    const replay::stEffectLine& ring = nine[0];
    EXPECT_EQ(ring.m_Kind, 85);
    EXPECT_FLOAT_EQ(ring.m_X, -12.5f);
    EXPECT_FLOAT_EQ(ring.m_Y, 300);
    EXPECT_FLOAT_EQ(ring.m_Value, 30);
    EXPECT_EQ(ring.m_Angle, -16384);
    EXPECT_EQ(ring.m_IntValue, 70000);
    EXPECT_EQ(ring.m_Alpha, 200);
    EXPECT_EQ(ring.m_AlphaStep, -5);
    EXPECT_FLOAT_EQ(ring.m_Scale, 1.5f);
    EXPECT_FLOAT_EQ(ring.m_Value2, 0.25f);
    EXPECT_EQ(ring.m_Life, -1);
    EXPECT_EQ(nine[1].m_Kind, 1);
    EXPECT_TRUE(list.LinesAt(10).empty());
}

// The real program on the demo data the build made, linked into a folder of the test's own.
class ReplayRun : public ::testing::Test {
protected:
    TempDir m_Data;

    void SetUp() override {
        std::filesystem::create_symlink(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin", m_Data / "data.bin");
    }

    // The program's output, or how it failed ("exit N", ...).
    std::string Run(const std::string& args) const { return RunIn(m_Data.Path(), args); }
    static std::string RunIn(const std::filesystem::path& folder, const std::string& args) {
        TempDir out;
        const std::string file = (out / "out.jsonl").string();
        const std::string cmd = std::string(KALISO_REPLAY) + " --folder " + folder.string() + " " + args + " > " + file;
        const testsupport::stExit end = testsupport::RunShell(cmd);
        if (!end.Succeeded()) return end.Describe();
        return out.ReadFile("out.jsonl");
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(ReplayRun, TheSameInputTwiceGivesTheSameOutput) {
    TempDir dir;
    dir.WriteFile("walk.txt", "0 RIGHT\n20 RIGHT,Z\n40 -\n50 ESCAPE\n52 DOWN\n54 Z\n");
    const std::string args = "--stage 1-1 --frames 90 --seed 7 --trace --input " + (dir / "walk.txt").string();
    const std::string first = Run(args);
    const std::string second = Run(args);
    ASSERT_EQ(first.rfind("{\"frame\":0,", 0), 0u) << first.substr(0, 200);
    EXPECT_EQ(first, second);
    const auto lines = Lines(first);
    ASSERT_EQ(lines.size(), 91u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":90,\"log_errors\":0}");
    EXPECT_NE(lines[0].find("\"mode\":5,\"world\":1,\"stage\":1,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"draws\":"), std::string::npos);
}

// In the hub, where nothing starts effects of its own as she comes in (1-1's flag beside her
// start rises as she lands).
TEST_F(ReplayRun, AStartedBurstShowsItsFollowersAndFreesTheirSlots) {
    TempDir dir;
    dir.WriteFile("fx.txt", "# a spark burst in the middle of the view\n5 10 640 360 0 0 0 255 0 1 0 0\n");
    const auto lines = Lines(Run("--stage 1-0 --frames 45 --trace --effects " + (dir / "fx.txt").string()));
    ASSERT_EQ(lines.size(), 46u);
    const auto kinds = [&lines](int frame) {
        const std::string& line = lines[frame];
        const size_t at = line.find("\"kinds\":");
        return at == std::string::npos ? std::string() : line.substr(at, line.find('}', at) - at + 1);
    };
    EXPECT_EQ(kinds(4), "\"kinds\":{}");
    // Its first frame starts twelve sparks and a ring flash; at f = 5 one more flash, and it ends.
    EXPECT_EQ(kinds(5), "\"kinds\":{\"8\":12,\"9\":1,\"10\":1}");
    EXPECT_EQ(kinds(9), "\"kinds\":{\"8\":12,\"9\":2}");
    EXPECT_EQ(kinds(44), "\"kinds\":{}");
    EXPECT_NE(lines[44].find("\"effects\":0,"), std::string::npos);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":45,\"log_errors\":0}");
}

// With --trace each frame shows her sprite as drawn: the cell of her sheet (her pose), where it
// went, its flip and alpha.
TEST_F(ReplayRun, TheTraceShowsHerSprite) {
    const auto lines = Lines(Run("--stage 1-1 --frames 30 --trace --every 29"));
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const size_t at = lines[i].find("\"hero\":{\"src\":[");
        ASSERT_NE(at, std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("\"flip\":", at), std::string::npos) << lines[i].substr(at);
    }
    // Without --trace there is none.
    EXPECT_EQ(Run("--stage 1-1 --frames 1").find("\"hero\""), std::string::npos);
}

// The kit's log of executed draws is for tests; a replay of any length must not keep it.
TEST_F(ReplayRun, TheKitsDrawLogDoesNotGrowWithTheFrames) {
    const stRunResult r =
        RunInProcess({"--folder", m_Data.Path().string(), "--stage", "1-1", "--frames", "60", "--trace"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 61u);
    const size_t at = lines[59].find("\"draws\":");
    ASSERT_NE(at, std::string::npos);
    const long draws = std::strtol(lines[59].c_str() + at + 8, nullptr, 10);
    ASSERT_GT(draws, 0);
    EXPECT_LE(headless::DrawLog().size(), size_t(2 * draws + 16));
}

TEST_F(ReplayRun, EveryKPrintsFramesZeroKTwoK) {
    const auto lines = Lines(Run("--frames 10 --every 4"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("{\"frame\":0,", 0), 0u);
    EXPECT_EQ(lines[1].rfind("{\"frame\":4,", 0), 0u);
    EXPECT_EQ(lines[2].rfind("{\"frame\":8,", 0), 0u);
    EXPECT_EQ(lines[3].rfind("{\"end\":true,\"frames\":10,", 0), 0u);
    EXPECT_EQ(Lines(Run("--frames 0")), std::vector<std::string>{"{\"end\":true,\"frames\":0,\"log_errors\":0}"});
}

// One world's demo stages per test, so that each stays well inside its time under the sanitizers.
class ReplayWorld : public ReplayRun, public ::testing::WithParamInterface<int> {};

TEST_P(ReplayWorld, EveryDemoStageLoadsWithoutLogErrors) {
    const std::string prefix = std::to_string(GetParam()) + "_";
    int stages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KALISO_SOURCE_DIR "/tools/demodata/stages")) {
        std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".txt" || stem.rfind(prefix, 0) != 0) continue;
        stem[prefix.size() - 1] = '-';
        SCOPED_TRACE(stem);
        ++stages;
        const auto lines = Lines(Run("--stage " + stem + " --frames 3"));
        ASSERT_EQ(lines.size(), 4u);
        // The images were all in: the load lists only report complete once every entry ended.
        EXPECT_NE(lines[2].find("\"ready\":true"), std::string::npos) << lines[2];
        EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":3,\"log_errors\":0}");
    }
    EXPECT_GT(stages, 0);
}
INSTANTIATE_TEST_SUITE_P(Worlds, ReplayWorld, ::testing::Range(0, 8));

// The integer after `"key":` in a JSON line (the first one, or the one after `within`).
long long Field(const std::string& line, const std::string& key, const std::string& within = "") {
    size_t from = 0;
    if (!within.empty()) from = line.find("\"" + within + "\":");
    const size_t at = line.find("\"" + key + "\":", from == std::string::npos ? 0 : from);
    if (at == std::string::npos) return -999999;
    return std::strtoll(line.c_str() + at + key.size() + 3, nullptr, 10);
}

// As a new player tries it: the pause menu, a retry, and the way back to the hub, by keys.
TEST_F(ReplayRun, PauseRetryAndHubReturnByKeys) {
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    // A key counts as pressed on the second frame it is held.
    folder.WriteFile("keys.txt",
                     "# the pause menu, the retry row, yes\n"
                     "60 ESCAPE\n62 -\n64 DOWN\n66 -\n68 Z\n70 -\n72 DOWN\n74 -\n76 Z\n78 -\n"
                     "# the pause menu again, the hub row, yes\n"
                     "120 ESCAPE\n122 -\n124 DOWN\n126 -\n128 DOWN\n130 -\n132 Z\n134 -\n136 DOWN\n138 -\n140 Z\n142 -\n");
    // Not 1-1: a stage with a boss offers the pause menu only during its fight.
    const auto lines = Lines(RunIn(folder.Path(), "--stage 1-3 --frames 260 --input " + (folder / "keys.txt").string() +
                                                      " --save-out " + (folder / "kept").string()));
    ASSERT_EQ(lines.size(), 261u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":260,\"log_errors\":0}");
    auto at = [&](int frame) { return lines.at(size_t(frame)); };
    ASSERT_NE(at(59).find("\"ready\":true"), std::string::npos) << at(59);
    const long long lives = Field(at(59), "lives");
    ASSERT_GE(lives, 2);
    EXPECT_EQ(Field(at(59), "scene"), 1);

    EXPECT_EQ(Field(at(60), "scene"), 1);
    EXPECT_EQ(Field(at(61), "scene"), 2) << "the pause menu opens";
    EXPECT_EQ(Field(at(76), "scene"), 2);
    EXPECT_EQ(Field(at(76), "lives"), lives);
    // The retry: a life less, play again, and the opening fade starts over.
    EXPECT_EQ(Field(at(77), "scene"), 1);
    EXPECT_EQ(Field(at(77), "lives"), lives - 1);
    EXPECT_EQ(Field(at(77), "pattern", "wipe"), 0);
    EXPECT_LT(Field(at(77), "frame", "wipe"), Field(at(76), "frame", "wipe"));
    EXPECT_EQ(Field(at(90), "pattern", "wipe"), 0);
    EXPECT_GT(Field(at(90), "frame", "wipe"), Field(at(77), "frame", "wipe"));
    EXPECT_EQ(Field(at(90), "world"), 1);
    EXPECT_EQ(Field(at(90), "stage"), 3);

    EXPECT_EQ(Field(at(121), "scene"), 2);
    // Yes on the hub row: the closing wipe, and after a second the hub.
    EXPECT_EQ(Field(at(140), "scene"), 2);
    EXPECT_EQ(Field(at(141), "scene"), 7);
    EXPECT_EQ(Field(at(141), "pattern", "wipe"), 14);
    int landed = -1;
    for (int f = 142; f < 260 && landed < 0; ++f)
        if (Field(at(f), "scene") == 1) landed = f;
    ASSERT_GT(landed, 201) << "more than 60 frames in the return";
    EXPECT_EQ(Field(at(landed), "world"), 1);
    EXPECT_EQ(Field(at(landed), "stage"), 0);
    EXPECT_EQ(Field(at(landed), "lives"), 999);
    // The shutdown writes it as well; that the return itself writes it first is the scene
    // test's to show.
    EXPECT_TRUE(folder.Exists("kept/save.dat"));
}

// Every file under a folder, by its path there, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        if (entry.is_regular_file()) bytes << in.rdbuf();
        files[std::filesystem::relative(entry.path(), root).string()] = bytes.str();
    }
    return files;
}

// The folder given is read, never written: a slot that a retry costs a life in comes back
// with its lives on the next run, which prints the same lines, and nothing in the folder
// changes or is added (saves, log, the update check's files). --save-out keeps the run's
// saves in a folder of its own.
TEST_F(ReplayRun, TwoRunsOnOneFolderPrintTheSameAndLeaveItAsItWas) {
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    auto record = std::make_unique<cSaveData>();
    record->m_World[0] = 1;
    record->m_Lives[0] = 5;
    record->m_Money[0] = 70;
    folder.WriteFile("save/save.dat", EncodeSaveData(*record));
    folder.WriteFile("save/KeyMap.ini", "");
    TempDir keys;
    keys.WriteFile("retry.txt", "60 ESCAPE\n62 -\n64 DOWN\n66 -\n68 Z\n70 -\n72 DOWN\n74 -\n76 Z\n78 -\n");
    const std::string args = "--slot 0 --stage 1-3 --frames 100 --input " + (keys / "retry.txt").string();
    const auto before = FolderFiles(folder.Path());
    const std::string first = RunIn(folder.Path(), args);
    const std::string second = RunIn(folder.Path(), args);
    const auto lines = Lines(first);
    ASSERT_EQ(lines.size(), 101u) << first.substr(0, 200);
    EXPECT_EQ(Field(lines[59], "lives"), 5);
    EXPECT_EQ(Field(lines[99], "lives"), 4) << "the retry cost a life";
    EXPECT_EQ(first, second);
    EXPECT_EQ(FolderFiles(folder.Path()), before);

    const std::string kept = RunIn(folder.Path(), args + " --save-out " + (keys / "kept").string());
    EXPECT_EQ(kept, first);
    EXPECT_EQ(FolderFiles(folder.Path()), before);
    ASSERT_TRUE(keys.Exists("kept/save.dat"));
    EXPECT_TRUE(keys.Exists("kept/globalsave.dat"));
    EXPECT_TRUE(keys.Exists("kept/resultsave2.dat"));
    EXPECT_EQ(keys.ReadFile("kept/KeyMap.ini"), "");
    const std::string bytes = keys.ReadFile("kept/save.dat");
    auto saved = std::make_unique<cSaveData>();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *saved), eSaveDecode::Ok);
    EXPECT_EQ(saved->m_Lives[0], 4);
    EXPECT_EQ(saved->m_Money[0], 70);
}

// A run ended by SIGTERM, SIGINT or SIGHUP takes its private copy of the folder with it (the
// links into the folder and the copy of its save folder, read-only here as the player's was),
// and ends as the signal ends a program: nothing is left in the temporary folder.
TEST_F(ReplayRun, ARunEndedByASignalLeavesNothingInTheTemporaryFolder) {
    TempDir folder;
    std::filesystem::create_symlink(m_Data.Path() / "data.bin", folder / "data.bin");
    folder.WriteFile("save/KeyMap.ini", "");
    namespace fs = std::filesystem;
    fs::permissions(folder / "save", fs::perms::owner_read | fs::perms::owner_exec);
    struct stWritableAgain {
        fs::path m_Path;
        ~stWritableAgain() { fs::permissions(m_Path, fs::perms::owner_all); }
    } writableAgain{folder / "save"};
    const auto entries = [](const fs::path& root) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root)) names.insert(entry.path().filename().string());
        return names;
    };
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        TempDir temporary, out;
        testsupport::cProgram run("TMPDIR=" + temporary.Path().string() + " exec " + KALISO_REPLAY + " --folder " +
                                  folder.Path().string() + " --stage 1-1 --frames 100000000 > " +
                                  (out / "out.jsonl").string());
        ASSERT_TRUE(run.Started());
        // Under way: the game plays in the copy.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kDeadline;
        while (out.ReadFile("out.jsonl").find("{\"frame\":1,") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto copies = entries(temporary.Path());
        ASSERT_FALSE(copies.empty()) << out.ReadFile("out.jsonl").substr(0, 200);
        EXPECT_EQ(copies.begin()->rfind("replay-", 0), 0u) << *copies.begin();
        ASSERT_EQ(::kill(run.Pid(), signal), 0);
        const testsupport::stExit end = run.Wait(static_cast<int>(testsupport::kDeadline.count()));
        EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signal) << end.Describe();
        EXPECT_EQ(entries(temporary.Path()), std::set<std::string>{});
    }
}

// --save-out puts each file in whole: a run ended at its first write into that folder (killed
// outright, or by SIGTERM, whose handler removes the private folder and ends the run) leaves
// every file there as it was. Each copy was once cut to nothing first, and such a run left it
// empty. strace (one of the packages scripts/setup installs) ends the run at that write.
TEST_F(ReplayRun, ARunEndedAtItsFirstWriteIntoTheSaveOutFolderLeavesEachFileWhole) {
    namespace fs = std::filesystem;
    TempDir out;
    // A first run's files, as a folder kept from an earlier run holds them.
    const fs::path kept = fs::canonical(out.Path()) / "kept";
    const std::string args = "--stage 1-1 --frames 5 --save-out " + kept.string();
    ASSERT_EQ(Run(args).rfind("{\"frame\":0,", 0), 0u);
    std::map<std::string, std::string> before;
    // Each file and its temporary: the first write into the folder is into one of them.
    std::string paths;
    for (const auto& entry : fs::directory_iterator(kept)) {
        const std::string name = entry.path().filename().string();
        before[name] = out.ReadFile("kept/" + name);
        paths += " -P " + entry.path().string() + " -P " + entry.path().string() + ".tmp";
    }
    ASSERT_TRUE(before.count("save.dat") && before.count("globalsave.dat") && before.count("resultsave2.dat"));
    const std::string writes = "write,writev,pwrite64,pwritev,pwritev2,sendfile,copy_file_range";
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        const testsupport::stExit end = testsupport::RunShell(
            "exec strace -f -qq -o /dev/null" + paths + " -e trace=" + writes + " -e inject=" + writes +
            ":signal=" + std::to_string(signal) + ":when=1 " + KALISO_REPLAY + " --folder " + m_Data.Path().string() +
            " " + args + " > /dev/null 2>&1");
        ASSERT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signal)
            << "the run was not ended at a write into the folder: " << end.Describe();
        for (const auto& [name, bytes] : before) EXPECT_TRUE(out.ReadFile("kept/" + name) == bytes) << name;
    }
}

namespace {

// The target's temporary, and the most of it found written at any read of the copy's source.
std::string g_CopyTemporary;
long long g_CopyTemporaryAtARead = -1;

ssize_t ReadNotingTheCopysTemporary(int fd, void* buffer, size_t n) {
    struct stat st;
    if (::stat(g_CopyTemporary.c_str(), &st) == 0)
        g_CopyTemporaryAtARead = std::max<long long>(g_CopyTemporaryAtARead, st.st_size);
    return ::read(fd, buffer, n);
}

}  // namespace

// A save folder may hold a file of any size (one the game refused stays beside the saves): the
// copy out puts it in place in pieces, so that by its last reads the first pieces are written,
// rather than holding it whole (a file of gigabytes ended the run with bad_alloc).
TEST(ReplaySaveOut, EachFileIsCopiedInPiecesNotHeldWhole) {
    TempDir dir;
    std::string big(5 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 13 % 251);
    dir.WriteFile("save/save.dat.bad-20261216-120000", big);
    dir.WriteFile("save/sub/save.dat", "a slot");
    g_CopyTemporary = (dir / "out" / "save.dat.bad-20261216-120000.tmp").string();
    g_CopyTemporaryAtARead = -1;
    kit::SetRegularReadCallForTests(ReadNotingTheCopysTemporary);
    std::string error;
    const bool copied = replay::CopySaves(dir / "save", dir / "out", error);
    kit::SetRegularReadCallForTests(nullptr);
    ASSERT_TRUE(copied) << error;
    EXPECT_TRUE(dir.ReadFile("out/save.dat.bad-20261216-120000") == big);
    EXPECT_EQ(dir.ReadFile("out/sub/save.dat"), "a slot");
    EXPECT_GE(g_CopyTemporaryAtARead, 1 << 20);
}

// A number of the heroine's record in a frame's line.
double PlayerField(const std::string& line, const std::string& name) {
    const size_t player = line.find("\"player\":{");
    if (player == std::string::npos) return NAN;
    const size_t at = line.find("\"" + name + "\":", player);
    if (at == std::string::npos) return NAN;
    return std::strtod(line.c_str() + at + name.size() + 3, nullptr);
}

// The training stage with RIGHT held and one jump: her run's steps, the jump, the pit, one
// life and the restart.
TEST_F(ReplayRun, TheHeroineRunsJumpsAndFallsIntoThePit) {
    TempDir dir;
    dir.WriteFile("run.txt", "20 RIGHT\n40 RIGHT,X\n42 RIGHT\n");
    const auto lines = Lines(Run("--stage 1-1 --frames 320 --input " + (dir / "run.txt").string()));
    ASSERT_EQ(lines.size(), 321u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":320,\"log_errors\":0}");
    std::vector<double> x, y, vx, vy, lives;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        x.push_back(PlayerField(lines[i], "x"));
        y.push_back(PlayerField(lines[i], "y"));
        vx.push_back(PlayerField(lines[i], "vx"));
        vy.push_back(PlayerField(lines[i], "vy"));
        lives.push_back(PlayerField(lines[i], "lives"));
    }
    // She starts at (100, 540) and lands on the ground (top at 600).
    EXPECT_EQ(y[19], 570.0);
    EXPECT_EQ(x[19], 100.0);
    // The run: 0.8 more each frame up to 6.5.
    size_t start = 20;
    while (start < 40 && vx[start] == 0.0) ++start;
    ASSERT_LT(start, 40u);
    for (int k = 1; k <= 8; ++k) EXPECT_NEAR(vx[start + k - 1], 0.8 * k, 1e-3) << k;
    EXPECT_NEAR(vx[start + 8], 6.5, 1e-3);
    for (size_t f = start; f < start + 9; ++f) EXPECT_NEAR(x[f] - x[f - 1], vx[f], 1e-3) << f;
    // The jump's first frame.
    size_t jump = start;
    while (jump < 60 && !(vy[jump] < -9.0)) ++jump;
    ASSERT_LT(jump, 60u);
    EXPECT_NEAR(vy[jump], -9.35, 1e-3);
    // Into the pit (x 520-760): one life, then the stage starts again at the flag beside the start
    // cell, which she took as she landed.
    size_t lost = jump;
    while (lost < lives.size() && lives[lost] == 999.0) ++lost;
    ASSERT_LT(lost, lives.size());
    EXPECT_EQ(lives[lost], 998.0);
    // Below the map's bottom (y 720), where the pit has no walls any more.
    EXPECT_GT(x[lost], 520.0 - 15.0);
    EXPECT_GT(y[lost], 720.0);
    size_t restart = lost;
    while (restart < x.size() && x[restart] != 140.0) ++restart;
    ASSERT_LT(restart, x.size());
    EXPECT_EQ(lives[restart], 998.0);
    EXPECT_EQ(lives.back(), 998.0);
}

// The demo water stage with RIGHT held: she walks into the shallow pool (left 400, right 740),
// slowed to the water's top speed inside, and back to her land speed beyond it.
TEST_F(ReplayRun, TheHeroineIsSlowedInTheWaterBoxAndNotOutsideIt) {
    TempDir dir;
    dir.WriteFile("walk.txt", "20 RIGHT\n");
    const auto lines = Lines(Run("--stage 2-4 --frames 170 --input " + (dir / "walk.txt").string()));
    ASSERT_EQ(lines.size(), 171u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":170,\"log_errors\":0}");
    int before = 0, inside = 0, after = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const double x = PlayerField(lines[i], "x"), vx = PlayerField(lines[i], "vx");
        // Away from the edges, where her speed is still changing over.
        if (x > 250.0 && x < 370.0) {
            EXPECT_NEAR(vx, 6.5, 1e-3) << "land, frame " << i;
            ++before;
        } else if (x > 480.0 && x < 730.0) {
            EXPECT_NEAR(vx, 5.0, 1e-3) << "water, frame " << i;
            ++inside;
        } else if (x > 840.0 && x < 940.0) {
            EXPECT_NEAR(vx, 6.5, 1e-3) << "land again, frame " << i;
            ++after;
        }
    }
    EXPECT_GT(before, 5);
    EXPECT_GT(inside, 20);
    EXPECT_GT(after, 5);
}

// Stage 2-4 from its start as a walking tool plays it, Right held and Jump tapped (four frames
// in every twenty), in a fresh slot's one point of HP: she crosses the deep pool, climbs out at
// its far wall and runs on to the goal, the clear coming with no miss on the way. The pool once
// had no floor, and with none of the magics that swim she sank out of the map at every try.
TEST_F(ReplayRun, TheWaterStageIsPassedFromItsStart) {
    constexpr int kFrames = 700;
    constexpr double kPoolFarWallX = 41 * 40;
    TempDir dir;
    std::string taps = "0 RIGHT\n";
    for (int f = 5; f < kFrames; f += 20) taps += std::to_string(f) + " RIGHT,X\n" + std::to_string(f + 4) + " RIGHT\n";
    dir.WriteFile("taps.txt", taps);
    const auto lines = Lines(Run("--stage 2-4 --frames " + std::to_string(kFrames) + " --seed 1 --input " +
                                 (dir / "taps.txt").string()));
    ASSERT_EQ(lines.size(), size_t(kFrames) + 1) << (lines.empty() ? "" : lines.back());
    const double lives = PlayerField(lines[0], "lives");
    int pastThePool = -1, cleared = -1;
    for (int f = 0; f < kFrames && cleared < 0; ++f) {
        const std::string& line = lines[size_t(f)];
        ASSERT_EQ(PlayerField(line, "lives"), lives) << "a miss at frame " << f;
        ASSERT_EQ(Field(line, "stage"), 4);
        if (pastThePool < 0 && PlayerField(line, "x") > kPoolFarWallX) pastThePool = f;
        if (Field(line, "scene") == STAGE_CLEAR) cleared = f;
    }
    EXPECT_GT(pastThePool, 0) << "never out of the pool";
    EXPECT_GT(cleared, pastThePool) << "no clear";
}

// A talk scene started through the talk-spot path runs in the stage's talk sub-state, its
// state in each line, until Escape skips it and play resumes.
TEST_F(ReplayRun, TalkSceneRunsUntilSkipped) {
    TempDir dir;
    dir.WriteFile("skip.txt", "20 ESCAPE\n22 -\n");
    const auto lines = Lines(Run("--stage 1-1 --talk 1 --frames 30 --input " + (dir / "skip.txt").string()));
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_NE(lines[5].find("\"scene\":12"), std::string::npos) << lines[5];
    EXPECT_NE(lines[5].find("\"adv\":{\"state\":0,"), std::string::npos) << lines[5];
    EXPECT_NE(lines[25].find("\"scene\":1,"), std::string::npos) << lines[25];
    EXPECT_NE(lines[25].find("\"adv\":null"), std::string::npos) << lines[25];
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":30,\"log_errors\":0}");
    // Without --talk there is no scene.
    EXPECT_NE(Lines(Run("--stage 1-1 --frames 1"))[0].find("\"adv\":null"), std::string::npos);
}

// The talk screen's draws count in the frame's draw requests: the opening's first line shows
// a letter a frame, and each one that is not a space is one more request.
TEST_F(ReplayRun, TalkScreenDrawsCountInTheTrace) {
    auto draws = [](const std::string& line) {
        const size_t at = line.find("\"draws\":");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
    };
    const auto talk = Lines(Run("--stage 1-1 --talk 0 --frames 12 --trace"));
    ASSERT_EQ(talk.size(), 13u);
    ASSERT_NE(talk[1].find("\"adv\":{"), std::string::npos) << talk[1];
    // "A" on frame 1; "A quiet mo" (eight letters and two spaces) on frame 10.
    EXPECT_EQ(draws(talk[2]), draws(talk[1]));
    EXPECT_EQ(draws(talk[10]), draws(talk[1]) + 7);
}

}  // namespace

namespace {

// The title's own record while it runs, null in play.
TEST_F(ReplayRun, TitleFieldsWhileTheTitleRuns) {
    const auto title = Lines(Run("--frames 3"));
    ASSERT_GE(title.size(), 3u);
    EXPECT_NE(title[2].find("\"title\":{\"state\":"), std::string::npos) << title[2];
    EXPECT_NE(title[2].find("\"slot_state\":0,\"cursor\":0,\"slot_cursor\":0,\"loaded\":"), std::string::npos)
        << title[2];
    const auto play = Lines(Run("--stage 1-1 --frames 2"));
    ASSERT_GE(play.size(), 2u);
    EXPECT_NE(play[0].find("\"title\":null"), std::string::npos) << play[0];
}

}  // namespace

namespace {

// The text of one of the heroine's array fields in a frame's line, "[a,b]"; empty when missing.
std::string PlayerArray(const std::string& line, const std::string& name) {
    const size_t player = line.find("\"player\":{");
    if (player == std::string::npos) return "";
    const size_t at = line.find("\"" + name + "\":[", player);
    if (at == std::string::npos) return "";
    const size_t open = at + name.size() + 3;
    return line.substr(open, line.find(']', open) - open + 1);
}

TEST(ReplayArguments, MagicKinds) {
    replay::stReplayOptions o;
    std::string error;
    ASSERT_TRUE(replay::ParseReplayArguments({}, o, error));
    EXPECT_EQ(o.m_Magic[0], -1);
    EXPECT_EQ(o.m_Magic[1], -1);
    ASSERT_TRUE(replay::ParseReplayArguments({"--stage", "1-0", "--magic", "42,0"}, o, error)) << error;
    EXPECT_EQ(o.m_Magic[0], 42);
    EXPECT_EQ(o.m_Magic[1], 0);
    ASSERT_TRUE(replay::ParseReplayArguments({"--stage", "1-0", "--magic", "6"}, o, error)) << error;
    EXPECT_EQ(o.m_Magic[0], 6);
    EXPECT_EQ(o.m_Magic[1], -1);
    for (const char* bad : {"43", "-1", "1,", ",1", "1,2,3", "1,43", "x", ""}) {
        SCOPED_TRACE(bad);
        replay::stReplayOptions fresh;
        EXPECT_FALSE(replay::ParseReplayArguments({"--stage", "1-0", "--magic", bad}, fresh, error));
    }
    replay::stReplayOptions fresh;
    EXPECT_FALSE(replay::ParseReplayArguments({"--magic", "1"}, fresh, error));
    EXPECT_EQ(error, "--magic needs --stage");
}

// Her slots as --magic gives them, then S changes the active slot and D releases its magic.
TEST_F(ReplayRun, MagicOptionFillsTheSlotsAndTheKeysChangeAndRelease) {
    TempDir dir;
    dir.WriteFile("keys.txt", "60 S\n62 -\n70 D\n72 -\n");
    const auto lines = Lines(Run("--stage 1-1 --frames 80 --magic 1,3 --input " + (dir / "keys.txt").string()));
    ASSERT_EQ(lines.size(), 81u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":80,\"log_errors\":0}");
    EXPECT_EQ(PlayerArray(lines[59], "magic"), "[1,3]") << lines[59];
    EXPECT_EQ(PlayerArray(lines[59], "cooldown"), "[0,0]");
    EXPECT_EQ(PlayerField(lines[59], "slot"), 0.0);
    EXPECT_EQ(PlayerField(lines[65], "slot"), 1.0);
    EXPECT_EQ(PlayerArray(lines[65], "magic"), "[1,3]");
    EXPECT_EQ(PlayerArray(lines[75], "magic"), "[1,0]") << lines[75];
    EXPECT_EQ(PlayerField(lines[75], "slot"), 1.0);
    // Without --magic the slots stay empty.
    EXPECT_EQ(PlayerArray(Lines(Run("--stage 1-1 --frames 1"))[0], "magic"), "[0,0]");
}

// The plain shot: a magic press (Z) swings the staff, two shots appear, and they are gone once
// the swing has ended.
TEST_F(ReplayRun, APlainShotPressMakesTwoShotsThatEndWithTheSwing) {
    TempDir dir;
    dir.WriteFile("keys.txt", "60 Z\n62 -\n");
    const auto lines = Lines(Run("--stage 1-1 --frames 120 --input " + (dir / "keys.txt").string()));
    ASSERT_EQ(lines.size(), 121u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":120,\"log_errors\":0}");
    for (int f = 0; f < 60; ++f) ASSERT_EQ(Field(lines[f], "shots"), 0) << f;
    int first = -1;
    for (int f = 60; f < 66 && first < 0; ++f)
        if (Field(lines[f], "shots") > 0) first = f;
    ASSERT_GE(first, 0) << "no shot after the press";
    EXPECT_EQ(Field(lines[first], "shots"), 2) << lines[first];
    // The swing lasts 27 frames; the shots go with it.
    EXPECT_EQ(Field(lines[first + 20], "shots"), 2) << lines[first + 20];
    for (int f = first + 30; f < 120; ++f) EXPECT_EQ(Field(lines[f], "shots"), 0) << f;
}

}  // namespace

namespace {

// The magic gallery, one kind at a time (given by --magic): Z pressed and held for 90 frames,
// then let go (the charged kinds fire on the release). What the kind makes shows in the
// counts of each line: its shots, the objects it places, or at least its effects; the two kinds
// that start when bound show from the first frame of play (the tea pose, the invincibility's
// music); the kinds whose effect lives in her movement or drawing only have to run cleanly.
enum eGalleryShows { SHOWS_SHOTS, SHOWS_OBJECTS, SHOWS_EFFECTS, SHOWS_TEA_POSE, SHOWS_MUSIC_23, SHOWS_NOTHING };
struct stGalleryCase {
    int kind;
    eGalleryShows shows;
};
const stGalleryCase kGallery[] = {
    {1, SHOWS_SHOTS},     {2, SHOWS_NOTHING},   {3, SHOWS_SHOTS},     {4, SHOWS_SHOTS},      {5, SHOWS_NOTHING},
    {6, SHOWS_EFFECTS},   {8, SHOWS_NOTHING},   {9, SHOWS_NOTHING},   {10, SHOWS_EFFECTS},   {11, SHOWS_OBJECTS},
    {12, SHOWS_SHOTS},    {13, SHOWS_SHOTS},    {14, SHOWS_SHOTS},    {15, SHOWS_SHOTS},     {16, SHOWS_SHOTS},
    {18, SHOWS_SHOTS},    {19, SHOWS_EFFECTS},  {20, SHOWS_EFFECTS},  {21, SHOWS_EFFECTS},   {22, SHOWS_TEA_POSE},
    {24, SHOWS_SHOTS},    {25, SHOWS_MUSIC_23},  {27, SHOWS_NOTHING},  {28, SHOWS_SHOTS},     {29, SHOWS_OBJECTS},
    {31, SHOWS_SHOTS},    {32, SHOWS_NOTHING},  {33, SHOWS_NOTHING},  {34, SHOWS_OBJECTS},   {35, SHOWS_SHOTS},
    {36, SHOWS_OBJECTS},  {37, SHOWS_NOTHING},  {38, SHOWS_SHOTS},    {39, SHOWS_SHOTS},     {40, SHOWS_SHOTS},
    {41, SHOWS_SHOTS},    {42, SHOWS_SHOTS},
};

class ReplayGallery : public ReplayRun, public ::testing::WithParamInterface<stGalleryCase> {};

TEST_P(ReplayGallery, AMagicPressShowsWhatTheKindMakes) {
    const stGalleryCase c = GetParam();
    TempDir dir;
    dir.WriteFile("keys.txt", "60 Z\n150 -\n");
    const auto lines = Lines(Run("--stage 7-1 --frames 220 --magic " + std::to_string(c.kind) + " --input " +
                                 (dir / "keys.txt").string()));
    ASSERT_EQ(lines.size(), 221u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":220,\"log_errors\":0}");
    EXPECT_EQ(PlayerArray(lines[59], "magic"), "[" + std::to_string(c.kind) + ",0]") << lines[59];
    long long shots = 0, objects = 0, effects = 0;
    for (int f = 60; f < 220; ++f) {
        shots = std::max(shots, Field(lines[f], "shots"));
        objects = std::max(objects, Field(lines[f], "objects"));
        effects = std::max(effects, Field(lines[f], "effects"));
    }
    switch (c.shows) {
        case SHOWS_SHOTS: EXPECT_GT(shots, Field(lines[59], "shots")); break;
        case SHOWS_OBJECTS: EXPECT_GT(objects, Field(lines[59], "objects")); break;
        case SHOWS_EFFECTS: EXPECT_GT(effects, Field(lines[59], "effects")); break;
        case SHOWS_TEA_POSE: EXPECT_EQ(static_cast<int>(PlayerField(lines[59], "state")) & ~1, 58) << lines[59]; break;
        case SHOWS_MUSIC_23: EXPECT_EQ(Field(lines[59], "bgm"), 23) << lines[59]; break;
        case SHOWS_NOTHING: break;
    }
}
// One case per plinth of the gallery, in its order.
TEST(ReplayGalleryCases, OnePerPlinth) {
    std::vector<int> kinds;
    for (const stGalleryCase& c : kGallery) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, demodata::GalleryKinds());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReplayGallery, ::testing::ValuesIn(kGallery),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

// The sunken stage: she starts above the blue dolphin, lands on its back and, with no key
// pressed, is carried right at its speed of 1 px a frame, her height held on its top.
TEST_F(ReplayRun, SheRidesTheDolphinWithoutAKeyPressed) {
    const auto lines = Lines(Run("--stage 2-5 --frames 200"));
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":200,\"log_errors\":0}");
    EXPECT_EQ(PlayerField(lines[0], "x"), 140.0);
    size_t landed = 1;
    while (landed < 60 && !(PlayerField(lines[landed], "vy") == 0.0 && PlayerField(lines[landed], "x") > 140.0)) {
        ++landed;
    }
    ASSERT_LT(landed, 60u);
    const double y = PlayerField(lines[landed], "y");
    for (size_t f = landed + 1; f < 200; ++f) {
        EXPECT_NEAR(PlayerField(lines[f], "x") - PlayerField(lines[f - 1], "x"), 1.0, 1e-3) << f;
        EXPECT_EQ(PlayerField(lines[f], "y"), y) << f;
    }
}

}  // namespace

namespace {

// The red wizard near the start of stage 2-8 aims at the heroine while she stands still: its
// shots fly and cost her HP.
TEST_F(ReplayRun, AWizardsBulletsFlyAndHurtTheHeroine) {
    const auto lines = Lines(Run("--stage 2-8 --frames 400"));
    ASSERT_EQ(lines.size(), 401u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":400,\"log_errors\":0}");
    long long bullets = 0;
    const double hp = PlayerField(lines[0], "hp");
    double lowest = hp;
    for (size_t f = 0; f < 400; ++f) {
        bullets = std::max(bullets, Field(lines[f], "bullets"));
        lowest = std::min(lowest, PlayerField(lines[f], "hp"));
    }
    EXPECT_GT(bullets, 0);
    EXPECT_LT(lowest, hp);
}

// The pickups' stage: a run to the right along the row of ten coins, a jump under the item block
// of the ice medal, a wait while the medal hops out and lands, and a walk into it.
TEST_F(ReplayRun, OnThePickupStageCoinsAndAMedalAreTaken) {
    TempDir dir;
    dir.WriteFile("keys.txt", "0 RIGHT\n234 RIGHT,X\n242 RIGHT\n246 -\n300 RIGHT\n");
    const auto lines = Lines(Run("--stage 1-7 --frames 420 --input " + (dir / "keys.txt").string()));
    ASSERT_EQ(lines.size(), 421u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":420,\"log_errors\":0}");
    double money = PlayerField(lines[0], "money");
    EXPECT_EQ(money, 0.0);
    int medalFrame = -1;
    for (int f = 1; f < 420; ++f) {
        const double now = PlayerField(lines[size_t(f)], "money");
        // One coin at a time, each worth 1 in this stage.
        EXPECT_TRUE(now == money || now == money + 1.0) << lines[size_t(f)];
        money = now;
        const std::string magic = PlayerArray(lines[size_t(f)], "magic");
        if (medalFrame < 0 && magic != "[0,0]") medalFrame = f;
        if (medalFrame >= 0) {
            EXPECT_EQ(magic, "[3,0]") << f;
        }
    }
    EXPECT_EQ(money, 10.0);
    EXPECT_GT(medalFrame, 240) << "after the jump under the block";
    EXPECT_EQ(PlayerField(lines[size_t(medalFrame)], "state"), 106.0) << "the pick-up pose";
}

// Stage 1-4: the first jellyfish walks from 400 px away toward the heroine, who stands still.
// Left alone it reaches her after some 400 frames (a newcomer who stops to look round at the
// start is left alone well past 5 s) and she loses her HP; with the plain shot pressed on the way
// it dies: her experience rises, a coin drops and the object count falls by one.
TEST_F(ReplayRun, AJellyfishWalksUpAndDiesToThePlainShot) {
    constexpr int kFrames = 480;
    const auto idle = Lines(Run("--stage 1-4 --frames " + std::to_string(kFrames)));
    ASSERT_EQ(idle.size(), size_t(kFrames) + 1) << (idle.empty() ? "" : idle.back());
    const double hp = PlayerField(idle[60], "hp");
    ASSERT_GT(hp, 0.0);
    double lowest = hp;
    int reached = -1;
    for (int f = 60; f < kFrames; ++f) {
        EXPECT_EQ(PlayerField(idle[f], "x"), PlayerField(idle[60], "x")) << f;  // she never moves
        lowest = std::min(lowest, PlayerField(idle[f], "hp"));
        if (reached < 0 && lowest < hp) reached = f;
    }
    EXPECT_LT(lowest, hp);
    EXPECT_GT(reached, 300);

    TempDir dir;
    dir.WriteFile("keys.txt", "300 Z\n302 -\n330 Z\n332 -\n360 Z\n362 -\n");
    const auto lines =
        Lines(Run("--stage 1-4 --frames " + std::to_string(kFrames) + " --input " + (dir / "keys.txt").string()));
    ASSERT_EQ(lines.size(), size_t(kFrames) + 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":" + std::to_string(kFrames) + ",\"log_errors\":0}");
    // Read before the flag's talk-strip message leaves the objects, at frame 421.
    const long long objects = Field(lines[299], "objects");
    EXPECT_EQ(PlayerField(lines[299], "exp"), 0.0);
    EXPECT_GT(PlayerField(lines[400], "exp"), 0.0) << lines[400];
    EXPECT_EQ(Field(lines[400], "objects"), objects - 1);
    EXPECT_GE(Field(lines[400], "coins"), 1) << lines[400];
    for (int f = 60; f < kFrames; ++f) EXPECT_EQ(PlayerField(lines[f], "hp"), hp) << f;
}

}  // namespace

namespace {

// Stage 1-5's visible portal makes its jellyfish one at a time, one every 120 frames, while the
// heroine stands at the start. The flag by the door, which she takes as she comes in, adds its
// talk-strip message to the objects from frame 11 to frame 421: the count is read between.
TEST_F(ReplayRun, APortalMakesItsEnemiesOneByOne) {
    const auto lines = Lines(Run("--stage 1-5 --frames 500"));
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":500,\"log_errors\":0}");
    size_t first = 11;
    while (first + 1 < lines.size() && lines[first].find("\"ready\":true") == std::string::npos) ++first;
    std::vector<size_t> rises;
    for (size_t f = first + 1; f < 421; ++f) {
        const long long before = Field(lines[f - 1], "objects"), now = Field(lines[f], "objects");
        ASSERT_GE(now, before) << f;
        ASSERT_LE(now, before + 1) << f;
        if (now > before) rises.push_back(f);
    }
    ASSERT_GE(rises.size(), 3u);
    for (size_t i = 1; i < rises.size(); ++i) EXPECT_EQ(rises[i] - rises[i - 1], 120u) << i;
}

}  // namespace

namespace {

// Stage 7-6 (the spikes), in a slot whose heroine has 100 HP: she walks into the left-facing spike (hurt
// pose 14; 2 x the level offset, which a replay start leaves at 0) and, jumping on as soon as
// the pose ends, lands on the deadly spikes behind it while the hit's invincibility still
// runs. They take all 100 HP and a life before the 100 frames of invincibility are over.
TEST_F(ReplayRun, ADeadlySpikeKillsHerThroughHerInvincibility) {
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    auto record = std::make_unique<cSaveData>();
    record->m_World[0] = 3;
    record->m_Stage[0] = 1;
    record->m_MaxHp[0] = 100;
    record->m_Lives[0] = 5;
    folder.WriteFile("save/save.dat", EncodeSaveData(*record));
    folder.WriteFile("keys.txt", "0 RIGHT\n72 RIGHT,X\n84 RIGHT\n");
    const auto lines =
        Lines(RunIn(folder.Path(), "--slot 0 --stage 7-6 --frames 200 --input " + (folder / "keys.txt").string()));
    ASSERT_EQ(lines.size(), 201u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":200,\"log_errors\":0}");
    const double hp = PlayerField(lines[0], "hp"), lives = PlayerField(lines[0], "lives");
    ASSERT_EQ(hp, 100.0);
    int hurt = -1, miss = -1;
    for (int f = 1; f < 200 && miss < 0; ++f) {
        const std::string& line = lines[size_t(f)];
        if (hurt < 0 && PlayerField(line, "state") == 14.0) hurt = f;
        if (PlayerField(line, "lives") < lives) miss = f;
    }
    ASSERT_GT(hurt, 0);
    EXPECT_EQ(PlayerField(lines[size_t(hurt)], "lives"), lives);
    EXPECT_GT(PlayerField(lines[size_t(hurt)], "hp"), 0.0);
    ASSERT_GT(miss, hurt);
    EXPECT_LT(miss - hurt, 100) << "inside the after-hit invincibility";
    EXPECT_EQ(PlayerField(lines[size_t(miss)], "hp"), 0.0);
    EXPECT_EQ(PlayerField(lines[size_t(miss)], "lives"), lives - 1);
    EXPECT_GT(PlayerField(lines[size_t(miss)], "x"), 360.0) << "over the deadly spikes, past the first one";
}

bool StripHeld(const std::string& line) { return line.find("\"strip\":{\"locked\":true") != std::string::npos; }

// Stage 1-3 places Hina's word about the shop door beside the start: it takes the talk strip
// while the heroine runs on, shows its three lines of 290, 240 and 240 frames and
// lets the strip go.
TEST_F(ReplayRun, APlacedMessageTalksInTheStripWhilePlayGoesOn) {
    TempDir dir;
    dir.WriteFile("run.txt", "0 RIGHT\n30 -\n");
    const auto lines = Lines(Run("--stage 1-3 --frames 900 --input " + (dir / "run.txt").string()));
    ASSERT_EQ(lines.size(), 901u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":900,\"log_errors\":0}");
    size_t from = 0;
    while (from < 60 && !StripHeld(lines[from])) ++from;
    ASSERT_LT(from, 60u) << "the strip was never taken";
    EXPECT_NE(lines[from].find("\"speaker\":[3,"), std::string::npos) << lines[from];
    // She keeps running while the first line shows.
    EXPECT_GT(PlayerField(lines[from + 20], "x"), PlayerField(lines[from], "x") + 20.0) << lines[from + 20];
    EXPECT_EQ(Field(lines[from + 20], "scene"), 1);
    EXPECT_EQ(Field(lines[from + 289], "line", "strip"), 0);
    EXPECT_EQ(Field(lines[from + 290], "line", "strip"), 1);
    EXPECT_EQ(Field(lines[from + 530], "line", "strip"), 2);
    EXPECT_TRUE(StripHeld(lines[from + 769]));
    EXPECT_FALSE(StripHeld(lines[from + 770]));
}

}  // namespace

namespace {

// Stage 7-2 (the lifts): she starts over the sideways lift, lands on it and, with no key held, goes
// right with it and back again, her feet held on its top over the pit.
TEST_F(ReplayRun, TheSidewaysLiftCarriesHerWithNoKeyHeld) {
    const auto lines = Lines(Run("--stage 7-2 --frames 600"));
    ASSERT_EQ(lines.size(), 601u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":600,\"log_errors\":0}");
    const double startX = PlayerField(lines[0], "x");
    size_t landed = 1;
    while (landed < 100 && PlayerField(lines[landed], "vy") != 0.0) ++landed;
    ASSERT_LT(landed, 100u);
    const double y = PlayerField(lines[landed], "y");
    double rightmost = startX;
    size_t turned = 0;
    for (size_t f = landed + 1; f < 600; ++f) {
        EXPECT_EQ(PlayerField(lines[f], "y"), y) << f;  // on the lift, not in the pit
        const double x = PlayerField(lines[f], "x");
        rightmost = std::max(rightmost, x);
        if (!turned && x < PlayerField(lines[f - 1], "x")) turned = f;
    }
    EXPECT_GT(rightmost - startX, 200.0);  // carried across most of the pit
    EXPECT_GT(turned, landed);             // and brought back
}

// Stage 7-7 (the turrets): the four shot turrets near the start fire while the heroine stands still, each
// volley one more bullet in the count, and each stops once past its limit (limit k: k + 1
// volleys; 4 + 2 + 3 + 5 in all). Her two plain shots are counted too, and no turret is ever
// removed.
TEST_F(ReplayRun, TheTurretsFireTheirVolleysAndStop) {
    TempDir dir;
    dir.WriteFile("keys.txt", "30 Z\n32 -\n");
    const auto lines = Lines(Run("--stage 7-7 --frames 700 --input " + (dir / "keys.txt").string()));
    ASSERT_EQ(lines.size(), 701u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":700,\"log_errors\":0}");
    const long long objects = Field(lines[0], "objects");
    EXPECT_GE(objects, 6);
    long long volleys = 0, shots = 0;
    size_t lastVolley = 0;
    for (size_t f = 1; f < 700; ++f) {
        EXPECT_EQ(Field(lines[f], "objects"), objects) << f;
        const long long rise = Field(lines[f], "bullets") - Field(lines[f - 1], "bullets");
        if (rise > 0) {
            volleys += rise;
            lastVolley = f;
        }
        shots = std::max(shots, Field(lines[f], "shots"));
    }
    EXPECT_EQ(volleys, 14);
    EXPECT_LT(lastVolley, 600u);
    EXPECT_EQ(Field(lines[650], "bullets"), 0) << lines[650];
    EXPECT_EQ(shots, 2);
}

// Stage 7-4 (the floors) with no key held: she drops onto the belt running right and is carried along it
// (its speed of 3 less the push's decay, 2.6 px a frame), on to the spring at its end, which
// throws her up at its speed of 14.
TEST_F(ReplayRun, ABeltCarriesHerOntoASpringThatThrowsHerUp) {
    const auto lines = Lines(Run("--stage 7-4 --frames 240"));
    ASSERT_EQ(lines.size(), 241u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":240,\"log_errors\":0}");
    auto at = [&](size_t f, const char* field) { return PlayerField(lines[f], field); };
    int carried = 0;
    size_t thrown = 0;
    for (size_t f = 1; f < 240 && thrown == 0; ++f) {
        if (at(f, "vy") == 0.0 && at(f, "vx") == 0.0 && std::fabs(at(f, "x") - at(f - 1, "x") - 2.6) < 1e-3) ++carried;
        if (at(f, "vy") == -14.0) thrown = f;
    }
    EXPECT_GE(carried, 40);
    ASSERT_GT(thrown, 0u) << "never thrown";
    EXPECT_GT(at(thrown, "x"), 340.0);  // at the belt's end
    EXPECT_LT(at(thrown + 10, "y"), at(thrown, "y") - 80.0);
}

}  // namespace

namespace {

// The hub's door to the magic gallery, stage 7-1: she walks to it and stops there. Up pressed at
// the door leads to the map change and then 7-1; up held while she walks there opens nothing.
TEST_F(ReplayRun, TheHubDoorLeadsOnWhenUpIsPressedAtItNotWhenHeldBefore) {
    TempDir dir;
    dir.WriteFile("press.txt", "20 RIGHT\n60 -\n80 UP\n82 -\n");
    dir.WriteFile("held.txt", "20 RIGHT,UP\n60 UP\n");
    const auto pressed = Lines(Run("--stage 1-0 --frames 170 --input " + (dir / "press.txt").string()));
    ASSERT_EQ(pressed.size(), 171u);
    EXPECT_EQ(pressed.back(), "{\"end\":true,\"frames\":170,\"log_errors\":0}");
    const double x = PlayerField(pressed[79], "x");
    EXPECT_GT(x, 305.0);
    EXPECT_LT(x, 375.0);  // her box overlaps the door's (x 320-360)
    EXPECT_EQ(Field(pressed[80], "scene"), 1);
    EXPECT_EQ(Field(pressed[81], "scene"), 6);
    EXPECT_EQ(Field(pressed[81], "world"), 7);
    EXPECT_EQ(Field(pressed[81], "stage"), 1);
    // Sixty frames of the change, then play in the new map from its start.
    EXPECT_EQ(Field(pressed[141], "scene"), 1);
    EXPECT_EQ(Field(pressed[169], "world"), 7);
    EXPECT_EQ(Field(pressed[169], "stage"), 1);
    EXPECT_EQ(PlayerField(pressed[141], "x"), 100.0);

    const auto held = Lines(Run("--stage 1-0 --frames 170 --input " + (dir / "held.txt").string()));
    ASSERT_EQ(held.size(), 171u);
    EXPECT_EQ(PlayerField(held[100], "x"), x);
    for (size_t f = 0; f + 1 < held.size(); ++f) {
        ASSERT_EQ(Field(held[f], "scene"), 1) << f;
        ASSERT_EQ(Field(held[f], "stage"), 0) << f;
    }
}

// Stage 4-10 with RIGHT held: she runs to the gate at its end, and the scene turns to the clear.
TEST_F(ReplayRun, TheGateSwitchesTheSceneToTheClear) {
    TempDir dir;
    dir.WriteFile("run.txt", "20 RIGHT\n");
    const auto lines = Lines(Run("--stage 4-10 --frames 420 --input " + (dir / "run.txt").string()));
    ASSERT_EQ(lines.size(), 421u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":420,\"log_errors\":0}");
    int clear = -1;
    for (int f = 0; f < 420 && clear < 0; ++f)
        if (Field(lines[size_t(f)], "scene") == 5) clear = f;
    ASSERT_GT(clear, 0);
    EXPECT_EQ(Field(lines[size_t(clear - 1)], "scene"), 1);
    // The gate's box begins 20 px left of it (x 2260), her box 15 px left of her.
    EXPECT_GT(PlayerField(lines[size_t(clear)], "x"), 2240.0 - 15.0);
    EXPECT_EQ(Field(lines[419], "scene"), 5);
}

// Stage 1-2: its story event's scene skipped, over the first pit, past the flag half way
// (x 1580), into the second pit. The miss costs a life and she starts again standing at the
// flag, not at the start.
TEST_F(ReplayRun, AMissAfterTheCheckpointBringsHerBackAtTheFlag) {
    TempDir dir;
    dir.WriteFile("run.txt", "14 ESCAPE\n16 -\n40 RIGHT\n94 RIGHT,X\n120 RIGHT\n460 -\n");
    const auto lines = Lines(Run("--stage 1-2 --frames 640 --input " + (dir / "run.txt").string()));
    ASSERT_EQ(lines.size(), 641u);
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":640,\"log_errors\":0}");
    const double lives = PlayerField(lines[20], "lives");
    int passed = -1, lost = -1;
    for (int f = 0; f < 640; ++f) {
        const std::string& line = lines[size_t(f)];
        if (passed < 0 && PlayerField(line, "x") > 1580.0) passed = f;
        if (lost < 0 && PlayerField(line, "lives") < lives) lost = f;
    }
    ASSERT_GT(passed, 0);
    ASSERT_GT(lost, passed);
    int restart = -1;
    for (int f = lost; f < 640 && restart < 0; ++f)
        if (PlayerField(lines[size_t(f)], "y") < 600.0) restart = f;
    ASSERT_GT(restart, 0) << "she never came back";
    EXPECT_EQ(PlayerField(lines[size_t(restart)], "x"), 1580.0);
    EXPECT_EQ(PlayerField(lines[size_t(restart)], "y"), 570.0);
    EXPECT_EQ(PlayerField(lines[639], "x"), 1580.0);
    EXPECT_EQ(PlayerField(lines[639], "lives"), lives - 1);
    EXPECT_EQ(Field(lines[639], "stage"), 2);
}

}  // namespace

namespace {

// The hub's first talk spot: she walks to it and presses up; the talk sub-state (12) runs the
// scene while she stands, Decide hurries its message (the run differs from one without it from
// the next frame on), Escape skips the rest, and play resumes where she stood.
TEST_F(ReplayRun, AHubTalkSpotRunsItsSceneUntilSkipped) {
    TempDir dir;
    dir.WriteFile("plain.txt", "0 RIGHT\n56 -\n80 UP\n82 -\n160 ESCAPE\n162 -\n180 RIGHT\n");
    dir.WriteFile("decide.txt", "0 RIGHT\n56 -\n80 UP\n82 -\n120 Z\n122 -\n160 ESCAPE\n162 -\n180 RIGHT\n");
    const auto plain = Lines(Run("--stage 1-0 --frames 200 --input " + (dir / "plain.txt").string()));
    const auto decide = Lines(Run("--stage 1-0 --frames 200 --input " + (dir / "decide.txt").string()));
    ASSERT_EQ(plain.size(), 201u) << (plain.empty() ? "" : plain.back());
    ASSERT_EQ(decide.size(), 201u) << (decide.empty() ? "" : decide.back());
    EXPECT_EQ(plain.back(), "{\"end\":true,\"frames\":200,\"log_errors\":0}");
    const auto talking = [](const std::string& line) {
        return line.find("\"scene\":12,") != std::string::npos && line.find("\"adv\":{") != std::string::npos;
    };
    EXPECT_FALSE(talking(plain[80]));
    for (size_t f = 81; f < 160; ++f) EXPECT_TRUE(talking(plain[f])) << f;
    for (size_t f = 160; f < 200; ++f) {
        EXPECT_FALSE(talking(plain[f])) << f;
        EXPECT_NE(plain[f].find("\"adv\":null"), std::string::npos) << f;
    }
    for (size_t f = 0; f <= 120; ++f) EXPECT_EQ(plain[f], decide[f]) << f;
    EXPECT_NE(plain[121], decide[121]);
    EXPECT_EQ(PlayerField(plain[159], "x"), PlayerField(plain[81], "x"));  // she stood while it ran
    EXPECT_GT(PlayerField(plain[199], "x"), PlayerField(plain[179], "x"));  // and walks on after
}

}  // namespace

namespace {

// A slot with money in the hub: Up at the hub's shop door (shop 1) opens the shop; after the
// sixty entering frames Decide buys the first row, a magic at 50, and Cancel leaves. Play
// resumes 25 frames later with the first-purchase banner up.
TEST_F(ReplayRun, TheHubShopDoorSellsAndTheFirstPurchaseBannerShowsOnLeaving) {
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    auto record = std::make_unique<cSaveData>();
    record->m_World[0] = 1;
    record->m_Money[0] = 500;
    record->m_MaxHp[0] = 10;
    record->m_Lives[0] = 3;
    folder.WriteFile("save/save.dat", EncodeSaveData(*record));
    folder.WriteFile("keys.txt", "20 RIGHT\n34 -\n60 UP\n62 -\n140 Z\n142 -\n160 X\n162 -\n");
    const auto lines =
        Lines(RunIn(folder.Path(), "--slot 0 --stage 1-0 --frames 220 --input " + (folder / "keys.txt").string()));
    ASSERT_EQ(lines.size(), 221u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":220,\"log_errors\":0}");
    size_t open = 0;
    while (open < 100 && Field(lines[open], "scene") != 11) ++open;
    ASSERT_LT(open, 100u) << "the shop never opened; she stood at x " << PlayerField(lines[61], "x");
    EXPECT_EQ(PlayerField(lines[open], "money"), 500.0);
    EXPECT_EQ(Field(lines[open + 20], "bgm"), 24) << "the shop's music";
    size_t bought = open;
    while (bought < 200 && PlayerField(lines[bought], "money") == 500.0) ++bought;
    ASSERT_LT(bought, 200u) << "no purchase";
    EXPECT_EQ(PlayerField(lines[bought], "money"), 450.0);
    EXPECT_EQ(Field(lines[bought], "scene"), 11);
    size_t back = bought;
    while (back < 220 && Field(lines[back], "scene") == 11) ++back;
    ASSERT_LT(back, 220u) << "the shop never closed";
    EXPECT_EQ(Field(lines[back], "scene"), 1);
    for (size_t f = open; f < back; ++f)
        ASSERT_EQ(lines[f].find("\"notice\":{\"active\":true"), std::string::npos) << "a banner inside the shop " << f;
    EXPECT_NE(lines[back].find("\"notice\":{\"active\":true,\"kind\":3}"), std::string::npos) << lines[back];
    EXPECT_EQ(PlayerField(lines[back], "money"), 450.0);
}

// A new player's first start: the first-run notice leads to the key configuration, twelve new
// keys are taken, and from then on the menus, the options and play answer to them (and no
// longer to the old ones), also after a restart, which reads them back from KeyMap.ini.
TEST_F(ReplayRun, NewKeysFromTheFirstStartServeTheOptionsAndThePauseMenuAfterARestart) {
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    // Up W, Down S, Left A, Right D, Decide Return, Cancel Backspace, then J K L U I P.
    folder.WriteFile("first.txt",
                     "20 Z\n22 -\n30 Z\n32 -\n"
                     "40 W\n42 -\n44 S\n46 -\n48 A\n50 -\n52 D\n54 -\n56 RETURN\n58 -\n60 BACK\n62 -\n"
                     "64 J\n66 -\n68 K\n70 -\n72 L\n74 -\n76 U\n78 -\n80 I\n82 -\n84 P\n86 -\n"
                     "# Back to the menu with the new Decide; Up to Options; its volumes and screen mode\n"
                     "90 RETURN\n92 -\n150 W\n152 -\n156 RETURN\n158 -\n170 D\n172 -\n176 S\n178 -\n180 A\n182 -\n"
                     "186 S\n188 -\n190 S\n192 -\n194 S\n196 -\n198 D\n200 -\n"
                     "# the old Cancel does nothing, the new one closes\n"
                     "204 X\n206 -\n210 BACK\n212 -\n");
    // The first run's saves are kept where the game reads them, for the runs after it.
    const auto first = Lines(RunIn(folder.Path(), "--frames 230 --input " + (folder / "first.txt").string() +
                                                      " --save-out " + (folder / "save").string()));
    ASSERT_EQ(first.size(), 231u) << (first.empty() ? "" : first.back());
    EXPECT_EQ(first.back(), "{\"end\":true,\"frames\":230,\"log_errors\":0}");
    auto title = [&](int frame) { return Field(first.at(size_t(frame)), "state", "title"); };
    auto option = [&](int frame, const char* key) { return Field(first.at(size_t(frame)), key, "options"); };
    EXPECT_EQ(title(19), 7) << "the first-run notice";
    EXPECT_EQ(title(21), 2);
    EXPECT_EQ(option(31, "capture"), 0);
    EXPECT_EQ(option(83, "capture"), 11);
    EXPECT_EQ(option(84, "capture"), -1) << "twelve keys taken";
    EXPECT_EQ(option(84, "keys_row"), 2);
    EXPECT_TRUE(folder.Exists("save/KeyMap.ini"));
    EXPECT_NE(folder.ReadFile("save/KeyMap.ini").find("KEY_DECIDE=28\r\nKEY_CANCEL=14\r\n"), std::string::npos);
    EXPECT_EQ(title(91), -1);
    EXPECT_NE(first.at(91).find("\"options\":null"), std::string::npos);
    EXPECT_EQ(title(156), 1) << "Options opened by the new keys";
    const long long bgm = option(156, "bgm"), se = option(156, "se");
    EXPECT_EQ(option(171, "bgm"), bgm + 5);
    EXPECT_EQ(option(177, "row"), 1);
    EXPECT_EQ(option(181, "se"), se - 5);
    EXPECT_EQ(option(195, "row"), 4);
    EXPECT_EQ(option(198, "screen"), 0);
    EXPECT_EQ(option(199, "screen"), 1) << "full screen";
    EXPECT_EQ(title(209), 1);
    EXPECT_EQ(title(211), -1);

    // A restart: the menu at once (the file exists), the old Decide ignored, the new one taken;
    // the settings came back from globalsave.dat.
    folder.WriteFile("second.txt", "60 W\n62 -\n66 Z\n68 -\n72 RETURN\n74 -\n");
    const auto second = Lines(RunIn(folder.Path(), "--frames 80 --input " + (folder / "second.txt").string()));
    ASSERT_EQ(second.size(), 81u) << (second.empty() ? "" : second.back());
    EXPECT_EQ(Field(second.at(1), "state", "title"), -1);
    EXPECT_EQ(Field(second.at(71), "state", "title"), -1);
    EXPECT_EQ(Field(second.at(72), "state", "title"), 1);
    EXPECT_EQ(Field(second.at(72), "bgm", "options"), bgm + 5);
    EXPECT_EQ(Field(second.at(72), "screen", "options"), 1);

    // In a stage: the new Menu key opens the pause menu, its fourth row the options, where the
    // new Right raises the music; the old Cancel is ignored and the new one goes back.
    folder.WriteFile("stage.txt",
                     "60 ESCAPE\n62 -\n66 P\n68 -\n72 S\n74 -\n76 S\n78 -\n80 S\n82 -\n84 RETURN\n86 -\n"
                     "90 D\n92 -\n96 X\n98 -\n102 BACK\n104 -\n");
    const auto stage = Lines(RunIn(folder.Path(), "--stage 1-3 --frames 110 --input " + (folder / "stage.txt").string()));
    ASSERT_EQ(stage.size(), 111u) << (stage.empty() ? "" : stage.back());
    EXPECT_EQ(stage.back(), "{\"end\":true,\"frames\":110,\"log_errors\":0}");
    EXPECT_EQ(Field(stage.at(65), "scene"), 1);
    EXPECT_EQ(Field(stage.at(67), "scene"), 2);
    EXPECT_EQ(Field(stage.at(84), "scene"), 2);
    EXPECT_EQ(Field(stage.at(85), "scene"), 9);
    EXPECT_EQ(Field(stage.at(91), "bgm", "options"), bgm + 10);
    EXPECT_EQ(Field(stage.at(101), "scene"), 9);
    EXPECT_EQ(Field(stage.at(103), "scene"), 2);
    EXPECT_NE(stage.at(103).find("\"options\":null"), std::string::npos);
}

}  // namespace

namespace {

// The boss's record in a frame's line ("{...}"), empty when there is none.
std::string BossRecord(const std::string& line) {
    const size_t at = line.find("\"boss\":{");
    if (at == std::string::npos) return "";
    return line.substr(at + 7, line.find('}', at) - at - 6);
}

// A world boss's stage run with its replay script and --seed 1: the boss walks in, talks, loses
// both HP bars, talks again and the clear takes the heroine back to the hub; save.dat then
// holds one clear of the stage in slot 0 and the story reached its world.
struct stWorldBossRun {
    const char* m_Stage;   // "W-S"
    int m_World, m_StageNo;
    int m_BossId;
    int m_Frames;
};

class WorldBossRun : public ReplayRun {
protected:
    void ExpectBeaten(const stWorldBossRun& c);
};

void WorldBossRun::ExpectBeaten(const stWorldBossRun& c) {
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    const std::string script = std::string(KALISO_SOURCE_DIR "/tests/replays/boss-") + c.m_Stage + ".txt";
    const auto lines = Lines(RunIn(folder.Path(), std::string("--stage ") + c.m_Stage + " --frames " +
                                                          std::to_string(c.m_Frames) + " --seed 1 --input " + script +
                                                          " --save-out " + (folder / "kept").string()));
    ASSERT_EQ(lines.size(), size_t(c.m_Frames) + 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":" + std::to_string(c.m_Frames) + ",\"log_errors\":0}");

    // The boss state is the record's "state"; a record without one (the tool's first form)
    // showed the boss state as "phase" and had no phase index.
    const bool withState = BossRecord(lines[0]).find("\"state\":") != std::string::npos;
    std::vector<long long> states, phases;
    int fightFrom = -1, toHub = -1, inHub = -1;
    for (int f = 0; f < c.m_Frames; ++f) {
        const std::string& line = lines[size_t(f)];
        if (toHub < 0 && Field(line, "scene") == 7) toHub = f;
        if (inHub < 0 && toHub > 0 && Field(line, "scene") == 1 && Field(line, "stage") == 0) inHub = f;
        const std::string boss = BossRecord(line);
        if (boss.empty()) continue;
        ASSERT_EQ(Field(boss, "id"), c.m_BossId) << f;
        const long long state = Field(boss, withState ? "state" : "phase");
        if (states.empty() || states.back() != state) states.push_back(state);
        if (withState) {
            const long long phase = Field(boss, "phase");
            if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        }
        if (fightFrom < 0 && state == 2) fightFrom = f;
    }
    // Waiting, the talk, the fight, beaten, the talk after it, the clear.
    EXPECT_EQ(states, (std::vector<long long>{0, 1, 2, 4, 3, 4}));
    if (withState) {
        EXPECT_EQ(phases, (std::vector<long long>{0, 1, 2}));
        EXPECT_NE(BossRecord(lines[size_t(fightFrom)]).find("\"dead\":false"), std::string::npos);
    }
    ASSERT_GT(fightFrom, 60) << "the entrance takes 60 frames and the talk more";
    ASSERT_GT(toHub, fightFrom);
    ASSERT_GT(inHub, toHub) << "never back in the hub";
    EXPECT_EQ(Field(lines[size_t(inHub)], "world"), 1);
    EXPECT_NE(lines[size_t(inHub)].find("\"boss\":null"), std::string::npos);

    ASSERT_TRUE(folder.Exists("kept/save.dat"));
    const std::string bytes = folder.ReadFile("kept/save.dat");
    auto record = std::make_unique<cSaveData>();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *record), eSaveDecode::Ok);
    EXPECT_EQ(record->m_StageClears[0][c.m_World][c.m_StageNo], 1);
    EXPECT_EQ(record->m_WorldReached[0], c.m_World);
}

TEST_F(WorldBossRun, TheWorldOneBossIsBeatenThroughBothBarsAndTheClearLeadsToTheHub) {
    ExpectBeaten({"1-6", 1, 6, 251, 900});
}

TEST_F(WorldBossRun, TheWorldTwoBossIsBeatenThroughBothBarsAndTheClearLeadsToTheHub) {
    ExpectBeaten({"2-7", 2, 7, 253, 1700});
}

// The boss's object in a line, or "" when there is none (null).
std::string BossPart(const std::string& line) {
    const size_t at = line.find("\"boss\":{");
    if (at == std::string::npos) return "";
    return line.substr(at, line.find('}', at) - at + 1);
}
// The boss's state: its own key once the line carries it, else the older "phase" that held it.
long long BossState(const std::string& boss) {
    const long long state = Field(boss, "state");
    return state != -999999 ? state : Field(boss, "phase");
}
// A number of the boss's record that need not be whole (its HP), or NAN.
double BossNumber(const std::string& boss, const std::string& key) {
    const size_t at = boss.find("\"" + key + "\":");
    return at == std::string::npos ? NAN : std::strtod(boss.c_str() + at + key.size() + 3, nullptr);
}

// tests/replays/boss-8-1.txt with --seed 1: in its arena the first boss appears with the view
// held, is shot down, drifts off, and the door it unlocked takes her to 1-2.
TEST_F(ReplayRun, TheFirstBossIsShotDownAndItsDoorLeadsOn) {
    const std::string script = KALISO_SOURCE_DIR "/tests/replays/boss-8-1.txt";
    const auto lines = Lines(Run("--stage 8-1 --frames 700 --seed 1 --input " + script));
    ASSERT_EQ(lines.size(), 701u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":700,\"log_errors\":0}");

    int fight = -1, empty = -1, door = -1;
    for (int f = 0; f < 700; ++f) {
        const std::string& line = lines[size_t(f)];
        const std::string boss = BossPart(line);
        if (door < 0 && Field(line, "scene") == 6) door = f;
        if (door >= 0) continue;
        ASSERT_FALSE(boss.empty()) << f;
        EXPECT_EQ(Field(boss, "id"), 250) << f;
        if (fight < 0 && BossState(boss) == 2) fight = f;
        if (fight >= 0 && empty < 0 && Field(boss, "hp") == 0) empty = f;
    }
    ASSERT_GT(fight, 0);
    ASSERT_GT(empty, fight);
    ASSERT_GT(door, empty);
    // Before the fight the boss waits; from its start the view stays where it was.
    EXPECT_EQ(BossState(BossPart(lines[size_t(fight - 1)])), 0);
    const long long cameraX = Field(lines[size_t(fight)], "x", "camera");
    for (int f = fight; f < door; ++f) {
        ASSERT_EQ(Field(lines[size_t(f)], "x", "camera"), cameraX) << f;
        ASSERT_EQ(BossState(BossPart(lines[size_t(f)])), 2) << f;
        ASSERT_EQ(PlayerField(lines[size_t(f)], "lives"), 999.0) << f;
    }
    // Once gone it stays at 0 HP (and, where the line says so, dead) up to the door.
    const std::string last = BossPart(lines[size_t(door - 1)]);
    EXPECT_EQ(Field(last, "hp"), 0);
    if (last.find("\"dead\":") != std::string::npos) {
        EXPECT_TRUE(last.find("\"dead\":true") != std::string::npos || last.find("\"dead\":1") != std::string::npos)
            << last;
    }
    EXPECT_EQ(Field(lines[size_t(door)], "world"), 1);
    EXPECT_EQ(Field(lines[size_t(door)], "stage"), 2);
    EXPECT_TRUE(BossPart(lines[699]).empty()) << lines[699];
    EXPECT_EQ(Field(lines[699], "stage"), 2);
}

// tests/replays/boss-5-9.txt with --seed 1: Lamdae starts his fight without talk, loses his one
// bar, the results screen follows in the boss-defeated sub-state, and Decide saves the slot and
// shows the title; save.dat then records world 5 as reached.
TEST_F(ReplayRun, TheWorldFiveBossIsBeatenAndTheResultsLeadToTheTitle) {
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    const std::string script = KALISO_SOURCE_DIR "/tests/replays/boss-5-9.txt";
    const auto lines = Lines(RunIn(folder.Path(), "--stage 5-9 --frames 900 --seed 1 --input " + script +
                                                      " --save-out " + (folder / "kept").string()));
    ASSERT_EQ(lines.size(), 901u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":900,\"log_errors\":0}");

    std::vector<long long> states, phases;
    int fight = -1, defeated = -1, results = -1, title = -1;
    for (int f = 0; f < 900; ++f) {
        const std::string& line = lines[size_t(f)];
        const std::string boss = BossPart(line);
        if (title < 0 && Field(line, "mode") == GAME_MODE_TITLE) title = f;
        if (title >= 0) continue;
        ASSERT_FALSE(boss.empty()) << f;
        ASSERT_EQ(Field(boss, "id"), 259) << f;
        const long long state = BossState(boss), phase = Field(boss, "phase");
        if (states.empty() || states.back() != state) states.push_back(state);
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        if (fight < 0 && state == 2) fight = f;
        if (defeated < 0 && state == 4) defeated = f;
        if (results < 0 && Field(line, "scene") == 13) results = f;
        ASSERT_NE(Field(line, "scene"), 12) << "no talk, frame " << f;
    }
    // Waiting, fighting with one bar (the phase is 1 from the start), beaten.
    EXPECT_EQ(states, (std::vector<long long>{0, 2, 4}));
    EXPECT_EQ(phases, (std::vector<long long>{0, 1, 2}));
    ASSERT_GT(fight, 60);
    ASSERT_GT(defeated, fight);
    ASSERT_GT(results, defeated);
    // The wait (140 frames), at least 180 frames of results, and 300 frames of leaving.
    ASSERT_GT(title, results + 140 + 180 + 300);
    EXPECT_NE(lines[899].find("\"title\":{"), std::string::npos) << lines[899].substr(0, 200);

    ASSERT_TRUE(folder.Exists("kept/save.dat"));
    const std::string bytes = folder.ReadFile("kept/save.dat");
    auto record = std::make_unique<cSaveData>();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *record), eSaveDecode::Ok);
    EXPECT_EQ(record->m_WorldReached[0], 5);
}

// tests/replays/boss-6-8.txt with --seed 1: the last boss waits low in her shaft, talks, and
// loses her four bars one after the other (the heroine climbing out of the rising water between
// them); her defeat, the talk after it and the clear, which sends the stage through a map change
// back into the same map at the closing tile (20, 150) with the story at step 5.
TEST_F(ReplayRun, TheLastBossLosesHerFourBarsAndTheClearReEntersTheMapForTheClosingScene) {
    constexpr int kFrames = 2300;
    // A folder of its own: the achievements are global, and one unlocked by an earlier run
    // would show no banner here.
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    const std::string script = KALISO_SOURCE_DIR "/tests/replays/boss-6-8.txt";
    const auto lines =
        Lines(RunIn(folder.Path(), "--stage 6-8 --frames " + std::to_string(kFrames) + " --seed 1 --input " + script));
    ASSERT_EQ(lines.size(), size_t(kFrames) + 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":" + std::to_string(kFrames) + ",\"log_errors\":0}");

    std::vector<long long> states, phases;
    int change = -1, back = -1, banner = -1;
    for (int f = 0; f < kFrames; ++f) {
        const std::string& line = lines[size_t(f)];
        if (change < 0 && Field(line, "scene") == 6) change = f;
        const bool achievement = line.find("\"notice\":{\"active\":true,\"kind\":3}") != std::string::npos;
        if (banner < 0 && achievement) banner = f;
        if (change >= 0 && back < 0 && Field(line, "scene") == 1) back = f;
        if (change >= 0) continue;
        const std::string boss = BossPart(line);
        ASSERT_FALSE(boss.empty()) << f;
        ASSERT_EQ(Field(boss, "id"), 261) << f;
        const long long state = BossState(boss), phase = Field(boss, "phase");
        if (states.empty() || states.back() != state) states.push_back(state);
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        EXPECT_EQ(Field(line, "mapphase"), 0) << f;
    }
    // Waiting, the talk, the fight through four bars, beaten, the talk after it, the clear.
    EXPECT_EQ(states, (std::vector<long long>{0, 1, 2, 4, 3, 4}));
    EXPECT_EQ(phases, (std::vector<long long>{0, 1, 2, 3, 4}));
    ASSERT_GT(change, 0) << "the clear never left for the closing scene";
    // The final achievements' banner came up during the clear.
    EXPECT_GT(banner, 0);
    EXPECT_LT(banner, change);
    ASSERT_GT(back, change) << "the map was never entered again";
    const std::string& closing = lines[size_t(back)];
    EXPECT_EQ(Field(closing, "world"), 6);
    EXPECT_EQ(Field(closing, "stage"), 8);
    EXPECT_EQ(Field(closing, "mapphase"), 5);
    // She enters on the closing tile (its centre), far below the arena.
    EXPECT_NEAR(PlayerField(closing, "x"), 20 * 40 + 20, 2.0);
    EXPECT_NEAR(PlayerField(closing, "y"), 150 * 40 + 20, 20.0);
    EXPECT_EQ(Field(lines[size_t(kFrames - 1)], "mapphase"), 5);
}

}  // namespace

namespace {

// tests/replays/boss-3-6.txt with --seed 1: the duo. The heroine has one heart here, so some
// tries end in a miss and the stage starts over with the controller waiting again; the last try
// brings down the three bars (the controller's phase 0 to 3), talks and clears back to the hub.
TEST_F(WorldBossRun, TheWorldThreeDuoLosesItsThreeBarsAndTheClearLeadsToTheHub) {
    constexpr int kFrames = 14400;
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    const std::string script = KALISO_SOURCE_DIR "/tests/replays/boss-3-6.txt";
    const auto lines =
        Lines(RunIn(folder.Path(), "--stage 3-6 --frames " + std::to_string(kFrames) + " --seed 1 --input " + script +
                                   " --save-out " + (folder / "kept").string()));
    ASSERT_EQ(lines.size(), size_t(kFrames) + 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":" + std::to_string(kFrames) + ",\"log_errors\":0}");

    // Every try: its boss states and phases in order, and the lives it started with.
    struct stTry {
        std::vector<long long> states, phases;
        double lives = 0.0;
    };
    std::vector<stTry> tries;
    int toHub = -1, inHub = -1;
    for (int f = 0; f < kFrames; ++f) {
        const std::string& line = lines[size_t(f)];
        if (toHub < 0 && Field(line, "scene") == 7) toHub = f;
        if (inHub < 0 && toHub > 0 && Field(line, "scene") == 1 && Field(line, "stage") == 0) inHub = f;
        const std::string boss = BossRecord(line);
        if (boss.empty()) continue;
        ASSERT_EQ(Field(boss, "id"), 255) << f;
        const long long state = Field(boss, "state"), phase = Field(boss, "phase");
        if (tries.empty() || (state == 0 && tries.back().states.back() != 0)) {
            tries.push_back({});
            tries.back().lives = PlayerField(line, "lives");
        }
        stTry& t = tries.back();
        if (t.states.empty() || t.states.back() != state) t.states.push_back(state);
        if (t.phases.empty() || t.phases.back() != phase) t.phases.push_back(phase);
    }
    ASSERT_GE(tries.size(), 2u);
    for (size_t i = 0; i + 1 < tries.size(); ++i) {
        // A try that ended in a miss: the next starts over with one life less.
        EXPECT_EQ(tries[i].states.front(), 0) << i;
        EXPECT_EQ(tries[i + 1].lives, tries[i].lives - 1.0) << i;
    }
    // The last: waiting, the talk, the fight, beaten, the talk after it, the clear.
    EXPECT_EQ(tries.back().states, (std::vector<long long>{0, 1, 2, 4, 3, 4}));
    EXPECT_EQ(tries.back().phases, (std::vector<long long>{0, 1, 2, 3}));
    ASSERT_GT(toHub, 0);
    ASSERT_GT(inHub, toHub) << "never back in the hub";
    EXPECT_NE(lines[size_t(inHub)].find("\"boss\":null"), std::string::npos);

    ASSERT_TRUE(folder.Exists("kept/save.dat"));
    const std::string bytes = folder.ReadFile("kept/save.dat");
    auto record = std::make_unique<cSaveData>();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *record), eSaveDecode::Ok);
    EXPECT_EQ(record->m_StageClears[0][3][6], 1);
    EXPECT_EQ(record->m_WorldReached[0], 3);
}

}  // namespace

namespace {

// tests/replays/walk-demo.txt with --seed 1: a new game from the title in a slot whose progress
// opened every world door. From the hub's pit she goes through 1-1 by its door into the first
// boss's arena, beats the boss at the level the door gives it, and goes on by doors through
// 1-2, 1-3 and 1-4 into 1-5 without a miss, opening the pause menu in each; a miss after the
// half-way flag of 1-5 brings her back to that flag; then each door of the hub in turn and the
// first stage behind each. Every map she enters has tiles and objects and she stands at its start,
// and each time she comes into 1-1 to 1-5 the stage's own flag is hers by its first pit or enemy.
// Last, once more past 1-1's flag and through the arena into 1-2: a miss there, before 1-2's own
// flag half way, starts her again in 1-2 at the flag by its door, not back in 1-1.
TEST_F(ReplayRun, ANewGameWalksFromThePitToOneFiveAndThroughEveryWorldDoor) {
    using M = std::vector<std::pair<long long, long long>>;
    constexpr int kFrames = 13900;
    constexpr int kStartX = 100;            // every map of the walk starts her in column 2
    constexpr double kFlagX = 1580;         // 1-5's half-way flag
    constexpr double kOneOneFlagX = 1980;   // 1-1's half-way flag
    constexpr double kOneTwoDoorFlagX = 140;  // 1-2's, by the door, taken as she comes in
    // Where the first pit or enemy of 1-1 to 1-5 begins: each time she comes in, the stage's own
    // flag is hers by then, so a miss there restarts her in it.
    const std::map<long long, double> kFirstHazardX{{1, 520}, {2, 520}, {3, 480}, {4, 520}, {5, 560}};
    const std::pair<long long, long long> kArena{8, 1}, kOneOne{1, 1}, kOneTwo{1, 2}, kOneFive{1, 5}, kHub{1, 0};
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    folder.WriteFile("save/KeyMap.ini", "");
    auto record = std::make_unique<cSaveData>();
    record->m_Progress[0] = 41;  // kept by a new game, as the slot's other records are not
    folder.WriteFile("save/save.dat", EncodeSaveData(*record));
    const std::string script = KALISO_SOURCE_DIR "/tests/replays/walk-demo.txt";
    const auto lines =
        Lines(RunIn(folder.Path(), "--frames " + std::to_string(kFrames) + " --seed 1 --input " + script));
    ASSERT_EQ(lines.size(), size_t(kFrames) + 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":" + std::to_string(kFrames) + ",\"log_errors\":0}");

    // The maps she plays in, in order, each taken on its first frame of play after a map change,
    // a return to the hub or the title; the maps where the pause menu opened; the first boss as
    // its fight began and as she left its arena.
    M maps;
    std::set<std::pair<long long, long long>> paused;
    int lost = -1, restartAtFlag = -1, reachedOneFive = -1;
    // The last pass: the hub, past 1-1's flag, the miss in 1-2 and where she is placed after it.
    int lastHub = -1, pastOneOneFlag = -1, lostInOneTwo = -1, placedAgain = -1;
    double lives = -1, livesInOneOne = -1, livesAtOneFive = -1, bossMaxHp = -1;
    std::string bossAsSheLeft;
    bool playing = false;
    // The map of the current stretch of play (a door's frame already names the map it leads to).
    std::pair<long long, long long> visit{-1, -1};
    bool visitChecked = false;
    int hazardsReached = 0;
    for (int f = 0; f + 2 < kFrames; ++f) {
        const std::string& line = lines[size_t(f)];
        const bool wasPlaying = playing;
        const std::pair<long long, long long> at{Field(line, "world"), Field(line, "stage")};
        if (Field(line, "mode") == GAME_MODE_STAGE && Field(line, "scene") == 2) paused.insert(at);
        const std::string boss = BossPart(line);
        if (at == kArena && !boss.empty()) {
            if (bossMaxHp < 0 && BossState(boss) == 2) bossMaxHp = BossNumber(boss, "maxhp");
            bossAsSheLeft = boss;
        }
        playing = Field(line, "mode") == GAME_MODE_STAGE && Field(line, "scene") == 1;
        if (!playing) continue;
        const double nowLives = PlayerField(line, "lives");
        if (!wasPlaying) {
            visit = at;
            visitChecked = false;
        }
        if (!visitChecked && at == visit && at.first == 1 && kFirstHazardX.count(at.second) &&
            (PlayerField(line, "x") >= kFirstHazardX.at(at.second) || nowLives < lives)) {
            visitChecked = true;
            ++hazardsReached;
            EXPECT_EQ(Field(line, "stage", "checkpoint"), at.second)
                << "1-" << at.second << " at frame " << f << ": at its first pit or enemy without its flag";
        }
        if (lost < 0 && lives >= 0 && nowLives < lives && at == kOneFive) lost = f;
        if (at == kHub) lastHub = f;
        if (lastHub > 0 && at == kOneOne && PlayerField(line, "x") > kOneOneFlagX) pastOneOneFlag = f;
        if (lastHub > 0 && lostInOneTwo < 0 && nowLives < lives && at == kOneTwo) lostInOneTwo = f;
        if (lostInOneTwo > 0 && placedAgain < 0 && PlayerField(line, "y") < 600.0) {
            placedAgain = f;
            EXPECT_EQ(at, kOneTwo) << "the miss in 1-2 took her back to " << at.first << "-" << at.second;
            EXPECT_EQ(PlayerField(line, "x"), kOneTwoDoorFlagX);
        }
        lives = nowLives;
        if (lost >= 0 && restartAtFlag < 0 && at == kOneFive && PlayerField(line, "x") == kFlagX) {
            restartAtFlag = f;
            EXPECT_GT(Field(line, "tiles"), 0) << f;
        }
        if (wasPlaying || (!maps.empty() && maps.back() == at)) continue;
        maps.push_back(at);
        if (at == std::pair<long long, long long>{1, 1} && livesInOneOne < 0) livesInOneOne = nowLives;
        if (at == kOneFive && reachedOneFive < 0) {
            reachedOneFive = f;
            livesAtOneFive = nowLives;
        }
        SCOPED_TRACE(std::to_string(at.first) + "-" + std::to_string(at.second) + " at frame " + std::to_string(f));
        EXPECT_EQ(PlayerField(line, "x"), kStartX);
        // Her map as it plays, a frame after she is placed in it.
        const std::string& settled = lines[size_t(f + 2)];
        EXPECT_GT(Field(settled, "tiles"), 0);
        EXPECT_GT(Field(settled, "objects"), 0);
    }
    EXPECT_EQ(maps, (M{{1, 0}, {1, 1}, {8, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 0}, {1, 5}, {1, 0}, {1, 10},
                       {2, 1}, {1, 0}, {1, 15}, {3, 1}, {1, 0}, {1, 20}, {4, 1}, {1, 0}, {1, 25}, {5, 1}, {1, 0},
                       {1, 30}, {6, 1}, {1, 0}, {1, 40}, {7, 1}, {1, 0}, {1, 1}, {8, 1}, {1, 2}}));
    // Each visit to 1-1 to 1-5 reached its first pit or enemy, the stage's flag hers.
    EXPECT_GE(hazardsReached, 5);
    // From the pit to 1-5 by doors, with no miss on the way.
    ASSERT_GT(reachedOneFive, 0);
    EXPECT_EQ(livesAtOneFive, livesInOneOne);
    // The first boss fought at the level of the first stage (1: a bar of 0.5 + 35 points) and was
    // gone, its bar empty, before she left through the door it unlocked.
    EXPECT_DOUBLE_EQ(bossMaxHp, 35.5);
    ASSERT_FALSE(bossAsSheLeft.empty());
    EXPECT_EQ(Field(bossAsSheLeft, "id"), 250);
    EXPECT_EQ(Field(bossAsSheLeft, "hp"), 0);
    EXPECT_NE(bossAsSheLeft.find("\"dead\":true"), std::string::npos) << bossAsSheLeft;
    // The pause menu opened in every map of the way from the pit.
    for (const auto& stage : M{{1, 1}, {8, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}})
        EXPECT_TRUE(paused.count(stage)) << stage.first << "-" << stage.second;
    ASSERT_GT(lost, reachedOneFive) << "no miss in 1-5";
    EXPECT_GT(restartAtFlag, lost) << "the miss did not bring her back to the flag";
    // 1-1's flag was hers when she fell in 1-2, and the restart came in 1-2 all the same.
    ASSERT_GT(pastOneOneFlag, lastHub);
    ASSERT_GT(lostInOneTwo, pastOneOneFlag) << "no miss in 1-2";
    EXPECT_GT(placedAgain, lostInOneTwo) << "she never came back";
}

}  // namespace

namespace {

// A newcomer who stops where she comes in to 1-1 to 1-5 to look round, pressing nothing (in 1-2
// skipping the story event's scene with Menu first), is left alone for 5 s of play: her HP and
// lives stay as they were (1-4's first jellyfish once walked up and ended her try 3.5 s in).
struct stEntrance {
    const char* m_Stage;
    const char* m_Keys;  // the input file: what she presses before she stands still
};

void PrintTo(const stEntrance& e, std::ostream* os) { *os << e.m_Stage; }

class NewcomerAtTheEntrance : public ReplayRun, public ::testing::WithParamInterface<stEntrance> {};

TEST_P(NewcomerAtTheEntrance, StandingStillForFiveSecondsIsSafe) {
    constexpr int kPlayFrames = 5 * 60, kFrames = 400;
    TempDir keys;
    keys.WriteFile("keys.txt", GetParam().m_Keys);
    const auto lines = Lines(Run(std::string("--stage ") + GetParam().m_Stage + " --frames " + std::to_string(kFrames) +
                                 " --seed 1 --input " + (keys / "keys.txt").string()));
    ASSERT_EQ(lines.size(), size_t(kFrames) + 1) << (lines.empty() ? "" : lines.back());
    int played = 0;
    double hp = -1, lives = -1, x = -1;
    for (int f = 0; f < kFrames && played < kPlayFrames; ++f) {
        const std::string& line = lines[size_t(f)];
        if (Field(line, "mode") != GAME_MODE_STAGE || Field(line, "scene") != 1) continue;
        if (played++ == 0) {
            hp = PlayerField(line, "hp");
            lives = PlayerField(line, "lives");
            x = PlayerField(line, "x");
        }
        SCOPED_TRACE("frame " + std::to_string(f));
        ASSERT_EQ(PlayerField(line, "hp"), hp);
        ASSERT_EQ(PlayerField(line, "lives"), lives);
        ASSERT_EQ(PlayerField(line, "x"), x);  // where she came in
    }
    EXPECT_EQ(played, kPlayFrames);
}

INSTANTIATE_TEST_SUITE_P(WorldOne, NewcomerAtTheEntrance,
                         ::testing::Values(stEntrance{"1-1", "0 -\n"}, stEntrance{"1-2", "20 ESCAPE\n22 -\n"},
                                           stEntrance{"1-3", "0 -\n"}, stEntrance{"1-4", "0 -\n"},
                                           stEntrance{"1-5", "0 -\n"}),
                         [](const ::testing::TestParamInfo<stEntrance>& info) {
                             std::string name = info.param.m_Stage;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace

namespace {

// A flag stays hers until she is sent back to the hub, and a miss restarts her in its map; so
// every way into another world's maps leads onto a flag of that world as she comes in. Each
// way walked from a map whose flag she takes as she lands, then a miss in the first stage behind
// it (a talk on the way skipped): the miss restarts her at the flag of the world she is in,
// never at the one she brought. 1-5's flag, carried through the gate 1-11 and world 2's hall
// into 2-1, once brought her back to 1-5 at every miss there (the first case is that run).
struct stWayIn {
    const char* m_Name;
    const char* m_Stage;  // --stage
    bool m_DoorsOpen;     // a slot whose progress opened every world door of the hub
    int m_Frames;
    const char* m_Keys;
    std::vector<std::pair<long long, long long>> m_Maps;  // where she plays, in order, up to the miss
    std::pair<long long, long long> m_Restart;
};

void PrintTo(const stWayIn& w, std::ostream* os) { *os << w.m_Name; }

const stWayIn kWaysIn[] = {
    {"world_2_through_the_gate", "1-5", false, 1100,
     "0 RIGHT\n411 -\n430 UP\n436 -\n520 RIGHT\n556 -\n575 UP\n580 -\n660 RIGHT\n698 -\n720 UP\n725 -\n830 RIGHT\n",
     {{1, 5}, {1, 11}, {1, 10}, {2, 1}}, {1, 10}},
    {"world_3_through_the_gate", "1-10", false, 900,
     "1 RIGHT\n223 -\n237 UP\n239 -\n299 RIGHT\n343 -\n357 UP\n359 -\n419 RIGHT\n463 -\n477 UP\n479 -\n539 RIGHT\n"
     "553 ESCAPE\n555 RIGHT\n",
     {{1, 10}, {1, 16}, {1, 15}, {3, 1}}, {1, 15}},
    {"world_4_through_the_gate", "1-15", false, 900,
     "1 RIGHT\n223 -\n237 UP\n239 -\n299 RIGHT\n343 -\n357 UP\n359 -\n419 RIGHT\n463 -\n477 UP\n479 -\n539 RIGHT\n",
     {{1, 15}, {1, 21}, {1, 20}, {4, 1}}, {1, 20}},
    {"world_5_through_the_gate", "1-20", false, 950,
     "1 RIGHT\n297 -\n311 UP\n313 -\n373 RIGHT\n417 -\n431 UP\n433 -\n493 RIGHT\n537 -\n551 UP\n553 -\n613 RIGHT\n",
     {{1, 20}, {1, 26}, {1, 25}, {5, 1}}, {1, 25}},
    {"world_6_through_the_gate", "1-25", false, 900,
     "1 RIGHT\n223 -\n237 UP\n239 -\n299 RIGHT\n343 -\n357 UP\n359 -\n419 RIGHT\n463 -\n477 UP\n479 -\n539 RIGHT\n"
     "611 ESCAPE\n613 RIGHT\n",
     {{1, 25}, {1, 31}, {1, 30}, {6, 1}}, {1, 30}},
    {"world_7_through_the_gate", "1-30", false, 850,
     "1 RIGHT\n198 -\n212 UP\n214 -\n274 RIGHT\n318 -\n332 UP\n334 -\n394 RIGHT\n462 -\n476 UP\n478 -\n538 RIGHT\n",
     {{1, 30}, {1, 41}, {1, 40}, {7, 2}}, {1, 40}},
    // World 2's flag taken back to the hub through its hall's door, then over the pit and the
    // hill to world door 4.
    {"world_4_from_the_hub", "1-10", true, 900,
     "1 RIGHT\n20 -\n34 UP\n36 -\n96 RIGHT\n158 RIGHT,X\n177 RIGHT\n345 -\n359 UP\n361 -\n422 RIGHT\n466 -\n480 UP\n"
     "482 -\n542 RIGHT\n",
     {{1, 10}, {1, 0}, {1, 20}, {4, 1}}, {1, 20}},
    // And into the projectiles' room, left of where she comes into the hub.
    {"the_projectiles_from_the_hub", "1-10", false, 500,
     "1 RIGHT\n20 -\n34 UP\n36 -\n96 LEFT\n107 -\n117 UP\n119 -\n179 RIGHT\n",
     {{1, 10}, {1, 0}, {1, 8}}, {1, 8}},
};

class AWayIntoAnotherWorld : public ReplayRun, public ::testing::WithParamInterface<stWayIn> {};

TEST_P(AWayIntoAnotherWorld, LeadsOntoItsFlagSoAMissRestartsHerThere) {
    // The miss sequence starts the stage again 110 frames after the life is lost.
    constexpr int kRestartFrames = 110;
    const stWayIn& way = GetParam();
    TempDir folder;
    std::filesystem::copy_file(m_Data.Path() / "data.bin", folder / "data.bin");
    folder.WriteFile("save/KeyMap.ini", "");
    std::string args = std::string("--stage ") + way.m_Stage;
    if (way.m_DoorsOpen) {
        auto record = std::make_unique<cSaveData>();
        record->m_Progress[0] = 41;
        folder.WriteFile("save/save.dat", EncodeSaveData(*record));
        args += " --slot 0";
    }
    folder.WriteFile("keys.txt", way.m_Keys);
    const auto lines = Lines(RunIn(folder.Path(), args + " --frames " + std::to_string(way.m_Frames) + " --seed 1 --input " +
                                                      (folder / "keys.txt").string()));
    ASSERT_EQ(lines.size(), size_t(way.m_Frames) + 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines.back(), "{\"end\":true,\"frames\":" + std::to_string(way.m_Frames) + ",\"log_errors\":0}");

    std::vector<std::pair<long long, long long>> maps;
    bool wasPlaying = false;
    int lost = -1;
    const double lives = PlayerField(lines[0], "lives");
    for (int f = 0; f < way.m_Frames && lost < 0; ++f) {
        const std::string& line = lines[size_t(f)];
        const bool playing = Field(line, "mode") == GAME_MODE_STAGE && Field(line, "scene") == 1;
        const std::pair<long long, long long> at{Field(line, "world"), Field(line, "stage")};
        if (playing && !wasPlaying && (maps.empty() || maps.back() != at)) maps.push_back(at);
        wasPlaying = playing;
        if (PlayerField(line, "lives") < lives) lost = f;
    }
    EXPECT_EQ(maps, way.m_Maps) << "not the way in";
    ASSERT_GT(lost, 0) << "no miss";
    // Placed again: in play, at the flag she holds.
    ASSERT_LT(lost + kRestartFrames + 5, way.m_Frames);
    int placed = -1;
    for (int f = lost + 1; f <= lost + kRestartFrames + 5 && placed < 0; ++f) {
        const std::string& line = lines[size_t(f)];
        if (Field(line, "scene") == 1 && PlayerField(line, "x") == double(Field(line, "x", "checkpoint")) &&
            PlayerField(line, "y") == double(Field(line, "y", "checkpoint")))
            placed = f;
    }
    ASSERT_GT(placed, 0) << "she never came back";
    const std::string& back = lines[size_t(placed)];
    EXPECT_EQ((std::pair{Field(back, "world"), Field(back, "stage")}), way.m_Restart) << back.substr(0, 120);
    EXPECT_EQ(Field(back, "stage", "checkpoint"), way.m_Restart.second);
}

INSTANTIATE_TEST_SUITE_P(Ways, AWayIntoAnotherWorld, ::testing::ValuesIn(kWaysIn),
                         [](const ::testing::TestParamInfo<stWayIn>& info) { return std::string(info.param.m_Name); });

}  // namespace

namespace {

// Menu (Escape) tapped once a second, as a newcomer who wants the menu would: in every demo
// stage the pause menu opens from play within eight seconds (a stage whose boss waits out of
// sight refuses it until the fight, a talk first takes a tap to skip).
class EscapeInEveryStage : public ReplayRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(EscapeInEveryStage, OpensThePauseMenu) {
    constexpr int kFrames = 480;
    TempDir keys;
    std::string taps;
    for (int f = 60; f < kFrames; f += 60) taps += std::to_string(f) + " ESCAPE\n" + std::to_string(f + 2) + " -\n";
    keys.WriteFile("taps.txt", taps);
    const auto lines = Lines(Run("--stage " + GetParam() + " --frames " + std::to_string(kFrames) +
                                 " --seed 1 --input " + (keys / "taps.txt").string()));
    ASSERT_EQ(lines.size(), size_t(kFrames) + 1) << (lines.empty() ? "" : lines.back());
    int opened = -1;
    for (int f = 1; f < kFrames && opened < 0; ++f)
        if (Field(lines[size_t(f)], "scene") == 2 && Field(lines[size_t(f - 1)], "scene") == 1) opened = f;
    EXPECT_GT(opened, 0) << "Escape never paused " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(DemoStages, EscapeInEveryStage, ::testing::ValuesIn(testsupport::DemoStageNameList()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
