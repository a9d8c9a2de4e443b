// replay: the game on the headless kit, frame by frame, as JSON lines.
#include <cstdio>
#include <string>
#include <vector>

#include "replay/Replay.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return replay::RunReplay(args, stdout, stderr);
}
