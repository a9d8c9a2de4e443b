// The world bosses' HP and stun tables, one number a line. The HP per bar is set so that a fight
// with the heroine's starting swing (about one point a hit, a swing every 27 frames) takes about
// one to two minutes. A bar's HP is the base times (L²/100 + 0.7 L), L the level the stage is
// entered at: a stage entered through a door, or again after a miss, takes its stage number as
// its level (4.56 at 1-6, 5.39 at 2-7, 6.24 at 6-8, 7.11 at 5-9).
#include <initializer_list>
#include <string>

#include "demodata/DemoData.h"

namespace demodata {

namespace {

std::string Lines(std::initializer_list<const char*> values, const char* end) {
    std::string text;
    for (const char* v : values) text += std::string(v) + end;
    return text;
}

// The world-3 duo: rows 0-2 are the partners' HP in the three phases, used as they stand (the
// level scales only the controller's HUD bar): 60 hits of the starting shot beat both partners
// three times over, and since they fly, jump and dash out of reach between hits, the fight
// takes about two minutes. The controller is never stunned; its stun table is read all the same.
void AddWorld3BossTables(FileMap& files) {
    files["txt/world03bossHP.txt"] = Lines({"8", "10", "12", "12", "12", "12", "12", "12", "12", "12"}, "\n");
    files["txt/world03bossPiyori.txt"] =
        Lines({"1000", "1000", "1000", "1000", "1000", "1000", "1000", "1000", "1000", "1000",  //
               "300", "300", "300", "300", "300", "300", "300", "300", "300", "300"},
              "\n");
}

// The last boss (6-8): four bars, each a phase. At level 8 a bar's HP is the base times 6.24
// (24, 24, 18, 24 here). Her damage rate starts
// at 0.4, 0.5, 0.2 and 0.2 in the four phases and grows as she attacks, so at about 0.4 of a
// point a swing the bars take some 225 swings: close to two minutes with the phase changes.
void AddLastBossTables(FileMap& files) {
    files["txt/world06bossHP.txt"] = Lines({"3.85", "3.85", "2.9", "3.85", "4", "4", "4", "4", "4", "4"}, "\n");
    // Stun thresholds, then stun lengths in frames.
    files["txt/world06bossPiyori.txt"] =
        Lines({"1000", "1200", "1200", "1400", "1400", "1400", "1400", "1400", "1400", "1400",  //
               "350", "350", "350", "350", "350", "350", "350", "350", "350", "350"},
              "\n");
}

}  // namespace

void AddBossTables(FileMap& files) {
    // Marin: two bars (phase indices 0 and 1); the rest are rows no fight of hers reaches.
    files["txt/world01bossHP.txt"] = Lines({"13", "14", "10", "10", "10", "10", "10", "10", "10", "10"}, "\n");
    // Aqua: two bars, written with CR LF line ends as a Windows-made file would have them.
    files["txt/world02bossHP.txt"] = Lines({"7", "8", "10", "10", "10", "10", "10", "10", "10", "10"}, "\r\n");
    // Stun thresholds (a hit adds 50) and then stun lengths in frames.
    files["txt/world02bossPiyori.txt"] =
        Lines({"1000", "1200", "1200", "1200", "1200", "1200", "1200", "1200", "1200", "1200",  //
               "300", "300", "300", "300", "300", "300", "300", "300", "300", "300"},
              "\n");
    AddWorld3BossTables(files);
    // Lamdae: one bar, entry 0 (20 x 7.11 = 142 HP at level 9); his damage rate climbs from 0.5
    // as he fights, and his fight reads the stun tables' second entries.
    files["txt/world05bossHP.txt"] = Lines({"20", "1", "1", "1", "1", "1", "1", "1", "1", "1"}, "\n");
    files["txt/world05bossPiyori.txt"] =
        Lines({"1500", "1500", "1500", "1500", "1500", "1500", "1500", "1500", "1500", "1500",  //
               "240", "240", "240", "240", "240", "240", "240", "240", "240", "240"},
              "\n");
    AddLastBossTables(files);
}

}  // namespace demodata
