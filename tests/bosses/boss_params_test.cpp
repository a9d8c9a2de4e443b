// The bosses' number tables: lines into slots, what a line that cannot be stored does, and the
// file found through the mounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <iterator>
#include <string>

#include "bosses/BossParams.h"
#include "stagecore/BossBase.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace boss_params_test {

using namespace std::string_literals;

constexpr float HP_DEFAULT = -7.0f;
constexpr float THRESHOLD_DEFAULT = 1000.0f;
constexpr int FRAMES_DEFAULT = 500;

struct stHpTable {
    float hp[10];
    stHpTable() { std::fill(std::begin(hp), std::end(hp), HP_DEFAULT); }
    void Parse(const std::string& text) { ParseBossTable(text, {hp, {}}); }
};

struct stStunTable {
    float threshold[10];
    int frames[10];
    stStunTable() {
        std::fill(std::begin(threshold), std::end(threshold), THRESHOLD_DEFAULT);
        std::fill(std::begin(frames), std::end(frames), FRAMES_DEFAULT);
    }
    void Parse(const std::string& text) { ParseBossTable(text, {threshold, frames}); }
};

// Lines "1" .. "n", each ended by `end`.
std::string Numbered(int n, const std::string& end = "\n") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + end;
    return s;
}

TEST(BossTableTest, HpLinesFillThePhasesInOrder) {
    struct stCase {
        const char* name;
        std::string text;
        float want[10];
    };
    const float D = HP_DEFAULT;
    const stCase cases[] = {
        {"line feeds", "10\n20\n30", {10, 20, 30, D, D, D, D, D, D, D}},
        {"carriage returns", "10\r\n20\r\n30\r\n", {10, 20, 30, D, D, D, D, D, D, D}},
        {"empty line keeps its slot", "10\n\n30\n", {10, D, 30, D, D, D, D, D, D, D}},
        {"empty line with a carriage return", "10\r\n\r\n30\r\n", {10, D, 30, D, D, D, D, D, D, D}},
        {"twelve lines: the last two ignored", Numbered(12), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"text ends at the first zero byte", "10\n20\0" "30\n40\n"s, {10, 20, D, D, D, D, D, D, D, D}},
        {"zero byte mid-line", "10\n2\0" "5\n30\n"s, {10, 2, D, D, D, D, D, D, D, D}},
        {"words and blanks", "  12.5 hp\nnone\n\t-3e2\n+4\n0x10\n.5\n", {12.5f, D, -300, 4, 16, 0.5f, D, D, D, D}},
        {"a trailing empty line uses no slot", "10\n\n", {10, D, D, D, D, D, D, D, D, D}},
        {"empty file", "", {D, D, D, D, D, D, D, D, D, D}},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        stHpTable t;
        t.Parse(c.text);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(t.hp[i], c.want[i]) << "phase " << i;
    }
}

// Mended: "nan" and "inf" were stored (a boss with HP NaN never dies), and so was a number
// beyond the float range (as infinity). Each now leaves its slot and still uses it up.
TEST(BossTableTest, NumbersThatAreNotFiniteKeepTheirSlot) {
    stHpTable t;
    t.Parse("nan\ninf\n-INFINITY\n1e30\n1e40\n-1e40\nNAN(1)\n1e-50\n9\n");
    const float want[10] = {HP_DEFAULT, HP_DEFAULT, HP_DEFAULT, 1e30f, HP_DEFAULT, HP_DEFAULT, HP_DEFAULT, 0.0f,
                            9.0f, HP_DEFAULT};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.hp[i], want[i]) << "phase " << i;
}

TEST(BossTableTest, StunTableThresholdsThenWholeLengths) {
    stStunTable t;
    std::string text = Numbered(10);
    text += "300\n250.5\n-0.5\n99.99\n";
    t.Parse(text);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.threshold[i], static_cast<float>(i + 1));
    EXPECT_EQ(t.frames[0], 300);
    EXPECT_EQ(t.frames[1], 250);  // the number's integer part
    EXPECT_EQ(t.frames[2], 0);
    EXPECT_EQ(t.frames[3], 99);
    for (int i = 4; i < 10; ++i) EXPECT_EQ(t.frames[i], FRAMES_DEFAULT);

    stStunTable five;
    five.Parse(Numbered(5, "\r\n"));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(five.threshold[i], i < 5 ? static_cast<float>(i + 1) : THRESHOLD_DEFAULT) << i;
        EXPECT_EQ(five.frames[i], FRAMES_DEFAULT) << i;
    }
}

// Mended: a length outside the int range made the conversion undefined. Such a line, and a
// negative length, leave the slot at its default and still use it up.
TEST(BossTableTest, LengthsOutsideTheIntRangeKeepTheirSlot) {
    stStunTable t;
    std::string text = Numbered(10);
    text += "1e30\n-1\n2147483647\n2147483520\nnan\ninf\n-2147483648\n60\n";
    t.Parse(text);
    // 2147483647 is 2^31 as a float: one past the largest length.
    const int want[10] = {FRAMES_DEFAULT, FRAMES_DEFAULT, FRAMES_DEFAULT, 2147483520, FRAMES_DEFAULT,
                          FRAMES_DEFAULT, FRAMES_DEFAULT, 60, FRAMES_DEFAULT, FRAMES_DEFAULT};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.frames[i], want[i]) << "phase " << i;
}

// The tables are written with a decimal point, whatever the player's locale.
TEST(BossTableTest, NumbersReadTheSameInACommaLocale) {
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const char* set = nullptr;
    for (const char* l : locales)
        if ((set = std::setlocale(LC_ALL, l))) break;
    if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
    stHpTable t;
    t.Parse("250.5\n1,5\n");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(t.hp[0], 250.5f);
    EXPECT_EQ(t.hp[1], 1.0f);
}

class BossTableFileTest : public ::testing::Test {
protected:
    testsupport::TempDir m_Dir;
    testsupport::FileRoot m_Root{m_Dir.Path()};
};

class cTableBoss : public cBossBase {
public:
    cTableBoss() { std::fill(std::begin(m_PhaseHp), std::end(m_PhaseHp), HP_DEFAULT); }
};

TEST_F(BossTableFileTest, LooseFileBeatsTheArchiveAndMissingFilesKeepTheDefaults) {
    testsupport::PackBuilder()
        .Add("txt/world02bossHP.txt", "111\n")
        .Add("txt/world02bossPiyori.txt", "50\n")
        .WriteTo(m_Dir / "data.bin");
    m_Dir.WriteFile("data_ps4/txt/world02bossHP.txt", "222\r\n\r\n333\r\n");
    m_Root.MountDefaultSlots();

    cTableBoss boss;
    boss.LoadBossTables("txt/world02bossHP.txt", "txt/world02bossPiyori.txt");
    EXPECT_EQ(boss.m_PhaseHp[0], 222.0f);
    EXPECT_EQ(boss.m_PhaseHp[1], HP_DEFAULT);
    EXPECT_EQ(boss.m_PhaseHp[2], 333.0f);
    EXPECT_EQ(boss.m_PiyoriThreshold[0], 50.0f);
    EXPECT_EQ(boss.m_PiyoriFrames[0], FRAMES_DEFAULT);

    cTableBoss missing;
    missing.LoadBossTables("txt/world09bossHP.txt", "txt/world09bossPiyori.txt");
    EXPECT_EQ(missing.m_PhaseHp[0], HP_DEFAULT);
    EXPECT_EQ(missing.m_PiyoriThreshold[0], THRESHOLD_DEFAULT);
    EXPECT_EQ(missing.m_PiyoriFrames[9], FRAMES_DEFAULT);
    float slot[1] = {HP_DEFAULT};
    EXPECT_FALSE(ReadBossTable(u"txt/world09bossHP.txt", {slot, {}}));
    EXPECT_TRUE(ReadBossTable(u"txt/world02bossHP.txt", {slot, {}}));
    EXPECT_EQ(slot[0], 222.0f);

    // A missing HP path reads only the stun table.
    cTableBoss stunOnly;
    stunOnly.LoadBossTables(nullptr, "txt/world02bossPiyori.txt");
    EXPECT_EQ(stunOnly.m_PhaseHp[0], HP_DEFAULT);
    EXPECT_EQ(stunOnly.m_PiyoriThreshold[0], 50.0f);
}

}  // namespace boss_params_test
