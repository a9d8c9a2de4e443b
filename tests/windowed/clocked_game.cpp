// The real game under a talk-script clock far longer than the game's, with the last resort as far
// beyond it: the step-guard tests' set-up script builds a table for its one long step, and on a
// starved machine that building took longer than the game's clock, which stopped it before the
// step began.
#include "adv/ScriptLimits.h"
#include "app/GameProgram.h"

int main(int argc, char** argv) {
    // The building takes a third of a second on a free core; the step, a table of 2^18 keys grown
    // into one hash chain, a minute and a half or more, past the last resort's 27 s.
    ScriptLimits::SetDefaultTimeLimit(std::chrono::seconds(20));
    return RunGameProgram(argc, argv);
}
