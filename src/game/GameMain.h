// The program's spine: entry, start-up, the kit's set-up and the orderly shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What runs between GameInit and the shutdown: the plain frame loop, or a program's own
// driver of the same frames (the replay tool's).
using FrameLoopFn = void (*)();
int RunApplication(FrameLoopFn loop = nullptr);
int GameMain(FrameLoopFn loop = nullptr);
void AppStartup();
bool InitFramework();
// The process a `-pid` argument names: the first "-pid" that has a following argument
// decides; its value counts up to the first non-digit. False when there is none to wait for.
bool FindWaitProcessId(const std::vector<std::u16string>& args, uint32_t& pid);
