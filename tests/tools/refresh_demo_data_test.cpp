// scripts/refresh-demo-data: the demo data beside the game is made when missing and made again
// when the generator or its layouts are newer than the data.bin it made; a data.bin it did
// not make, or one put in its place, is never touched. A stand-in generator notes each call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace refresh_demo_test {

// What the stand-in writes: a data.bin and the stamp of it, as demodata does.
constexpr const char* kStandIn = R"(#!/bin/sh
echo call >> "$1/calls.log"
printf 'made by the stand-in' > "$1/data.bin"
{ echo '# stamp'; stat -c '%s %.9Y' "$1/data.bin"; } > "$1/demodata.stamp"
)";

class RefreshDemoData : public ::testing::Test {
protected:
    void SetUp() override {
        m_Bin = m_Dir / "bin";
        m_Source = m_Dir / "source";
        std::filesystem::create_directories(m_Bin);
        std::filesystem::create_directories(m_Source / "tools/demodata/stages");
        m_Dir.WriteFile("bin/demodata", kStandIn);
        std::filesystem::permissions(m_Bin / "demodata", std::filesystem::perms::owner_all);
        m_Dir.WriteFile("source/tools/demodata/stages/1_1.txt", "layout");
        Age(m_Bin / "demodata");
        Age(m_Source / "tools/demodata/stages/1_1.txt");
        Age(m_Source / "tools/demodata/stages");
        Age(m_Source / "tools/demodata");
    }

    // The file's time set well in the past; the time of its contents stays what it is.
    static void Age(const std::filesystem::path& p) {
        ASSERT_EQ(std::system(("touch -h -d '2001-01-01' '" + p.string() + "'").c_str()), 0);
    }
    static void Renew(const std::filesystem::path& p) {
        ASSERT_EQ(std::system(("touch '" + p.string() + "'").c_str()), 0);
    }

    // Runs the script; the number of generator calls it made.
    int Refresh() {
        std::filesystem::remove(m_Bin / "calls.log");
        const std::string command = "'" KALISO_SOURCE_DIR "/scripts/refresh-demo-data' '" + m_Bin.string() + "' '" +
                                    m_Source.string() + "' > /dev/null";
        const testsupport::stExit end = testsupport::RunShell(command);
        EXPECT_TRUE(end.Succeeded()) << end.Describe();
        if (!std::filesystem::exists(m_Bin / "calls.log")) return 0;
        std::ifstream log(m_Bin / "calls.log");
        int calls = 0;
        for (std::string line; std::getline(log, line);) ++calls;
        return calls;
    }

    std::string Data() const { return m_Dir.ReadFile("bin/data.bin"); }

    testsupport::TempDir m_Dir;
    std::filesystem::path m_Bin, m_Source;
};

}  // namespace refresh_demo_test

using RefreshDemoDataScript = refresh_demo_test::RefreshDemoData;

TEST_F(RefreshDemoDataScript, MadeWhenMissingAndAgainOnlyWhenTheGeneratorOrALayoutIsNewer) {
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(Data(), "made by the stand-in");
    EXPECT_EQ(Refresh(), 0);

    Renew(m_Source / "tools/demodata/stages/1_1.txt");
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(Refresh(), 0);

    Renew(m_Bin / "demodata");
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(Refresh(), 0);
}

TEST_F(RefreshDemoDataScript, TheGeneratorsOwnStampIsKnown) {
    // The archive and stamp that demodata wrote for the tests, times kept.
    const std::string copy = "cp -p '" KALISO_TEST_DEMODATA "/data.bin' '" KALISO_TEST_DEMODATA "/demodata.stamp' '" +
                             m_Bin.string() + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    EXPECT_EQ(Refresh(), 0);
    Renew(m_Source / "tools/demodata/stages/1_1.txt");
    EXPECT_EQ(Refresh(), 1);
}

TEST_F(RefreshDemoDataScript, OriginalDataIsNeverTouched) {
    struct stCase {
        const char* name;
        bool stamped;  // a stamp of the demo's archive lies beside it
        std::string bytes;
        int calls;
    };
    const stCase cases[] = {
        // Put in place of the demo's archive: the stamp no longer fits it.
        {"replacing stamped demo data", true, "PACK original", 0},
        {"with no stamp", false, "PACK original", 0},
        // An archive from before the generator stamped: its music tracks name themselves.
        {"older demo data without a stamp", false, std::string("PACK\0\0TITLE=demo track 3\0", 25), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_Bin / "data.bin");
        std::filesystem::remove(m_Bin / "demodata.stamp");
        if (c.stamped) {
            EXPECT_EQ(Refresh(), 1);
        }
        m_Dir.WriteFile("bin/data.bin", c.bytes);
        Renew(m_Source / "tools/demodata/stages/1_1.txt");
        Renew(m_Bin / "demodata");
        EXPECT_EQ(Refresh(), c.calls);
        EXPECT_EQ(Data(), c.calls ? "made by the stand-in" : c.bytes);
        Age(m_Source / "tools/demodata/stages/1_1.txt");
        Age(m_Bin / "demodata");
    }
}
