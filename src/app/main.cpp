// kaliso2: the game's executable.
#include "app/GameProgram.h"

int main(int argc, char** argv) { return RunGameProgram(argc, argv); }
