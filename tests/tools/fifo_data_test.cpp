// A FIFO named as one of the game's files, through the game's real path: the replay tool plays
// stage 1-1 with talk scene 1 over the demo data with the FIFO in the loose data folder. The
// FIFO is refused at once and said in the log once; a file the archive also holds comes from
// there, as if nothing were loose, and a picture nothing else provides costs the one error of a
// picture that does not load.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FifoRescue.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace fifo_data_test {

struct stCase {
    const char* m_Name;
    const char* m_File;   // under data_ps4/, made a FIFO
    const char* m_Scene;  // a loose talk scene 1 to play, or none: the archive's plays
    const char* m_Error;  // the run's one error line, or none
};

// The scene draws the FIFO as a picture again and again: it is refused once and not looked for
// again, and the scene and the stage play on.
constexpr const char* kDrawsTheFifo =
    "for i = 1, 3 do\n"
    "  g_ADVObject:drawImage(0, 'talk/bg/fifo.png', CADVPoint(0, 0), CADVRect(0, 0, 16, 16), false)\n"
    "  g_ADVObject:wait(1)\n"
    "end\n"
    "while true do g_ADVObject:wait(1) end";

const stCase kCases[] = {
    {"Picture", "talk/bg/fifo.png", kDrawsTheFifo, "error: image load failed: talk/bg/fifo.png"},
    {"SceneScript", "talk/script/scenario/talk_01.lua", nullptr, nullptr},
    {"Lib", "talk/script/lib.lua", nullptr, nullptr},
    {"RegData", "talk/script/regData.lua", nullptr, nullptr},
    {"StageFile", "stage/1_1.dsm", nullptr, nullptr},
    {"Sound", "SE/bomb.wav", nullptr, nullptr},
    {"StreamedMusic", "BGM/world04_kaliso.ogg", nullptr, nullptr},
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void PrintTo(const stCase& c, std::ostream* out) { *out << c.m_Name; }

// A run opens its files in its first frames, which take seconds even under the sanitizers on a
// busy machine; a FIFO still held by a reader two minutes in was waited on.
constexpr std::chrono::seconds kRescueAfter{120};

struct stRun {
    testsupport::stExit m_End;
    std::vector<std::string> m_Lines;
    std::string m_Err;
    std::string m_Log;
};

// 120 frames of stage 1-1 with talk scene 1 over the demo data and what `dir` holds.
stRun Play(const testsupport::TempDir& dir) {
    std::filesystem::create_symlink(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin", dir / "data.bin");
    const std::filesystem::path out = dir / "out.jsonl", err = dir / "err.txt", saves = dir / "saves";
    stRun run;
    run.m_End = testsupport::RunShell(std::string(KALISO_REPLAY) + " --folder " + dir.Path().string() +
                                      " --stage 1-1 --talk 1 --frames 120 --save-out " + saves.string() + " > " +
                                      out.string() + " 2> " + err.string());
    std::istringstream text(ReadText(out));
    for (std::string line; std::getline(text, line);) run.m_Lines.push_back(line);
    run.m_Err = ReadText(err);
    run.m_Log = ReadText(saves / "Log.txt");
    return run;
}

}  // namespace fifo_data_test

class FifoData : public ::testing::TestWithParam<fifo_data_test::stCase> {
protected:
    // The run with nothing loose: what a run whose FIFO is passed over for the archive plays.
    static void SetUpTestSuite() {
        testsupport::TempDir dir;
        s_Plain = fifo_data_test::Play(dir).m_Lines;
    }
    static void TearDownTestSuite() { s_Plain.clear(); }
    static std::vector<std::string> s_Plain;
};
std::vector<std::string> FifoData::s_Plain;

TEST_P(FifoData, IsRefusedOnceInTheLogAndTheFramesGoOn) {
    const fifo_data_test::stCase& c = GetParam();
    testsupport::TempDir dir;
    if (c.m_Scene) dir.WriteFile("data_ps4/talk/script/scenario/talk_01.lua", std::string("\xEF\xBB\xBF") + c.m_Scene + "\n");
    testsupport::cFifoRescue fifos(fifo_data_test::kRescueAfter);
    fifos.Make(dir / "data_ps4" / c.m_File);
    const fifo_data_test::stRun run = fifo_data_test::Play(dir);
    EXPECT_EQ(fifos.Rescues(), 0) << "the run waited on the FIFO";
    ASSERT_TRUE(run.m_End.Succeeded()) << run.m_End.Describe() << "\n" << run.m_Err.substr(0, 2000);
    ASSERT_EQ(run.m_Lines.size(), 121u) << run.m_Err.substr(0, 2000);
    EXPECT_EQ(run.m_Lines.back(), std::string("{\"end\":true,\"frames\":120,\"log_errors\":") + (c.m_Error ? "1" : "0") + "}");
    EXPECT_EQ(testsupport::CountOf(run.m_Log, std::string("data_ps4/") + c.m_File +
                                                " is not a regular file (a FIFO); it is not read\n"),
              1u)
        << run.m_Log;
    if (c.m_Error) {
        EXPECT_EQ(testsupport::CountOf(run.m_Log, c.m_Error), 1u) << run.m_Log;
    }
    if (!c.m_Scene) {
        EXPECT_EQ(run.m_Lines, s_Plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FifoData, ::testing::ValuesIn(fifo_data_test::kCases),
                         [](const ::testing::TestParamInfo<fifo_data_test::stCase>& info) {
                             return std::string(info.param.m_Name);
                         });
