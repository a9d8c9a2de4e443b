// What the game's executable runs, from its first moment to its exit code. kaliso2 is this and
// nothing else; the windowed tests build it again under a longer script clock (the replay tool's
// --script-clock, for the real game).
#pragma once

// The program's run. The talk scripts' clock is ScriptLimits::DefaultTimeLimit() as it stands
// when this is called, and the last resort stays as far beyond it as it is beyond the game's.
int RunGameProgram(int argc, char** argv);
