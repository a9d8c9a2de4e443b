// The program's spine: entry, start-up, the kit's set-up and the orderly shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

int RunApplication();
int GameMain();
void AppStartup();
bool InitFramework();
// The process a `-pid` argument names: the first "-pid" that has a following argument
// decides; its value counts up to the first non-digit. False when there is none to wait for.
bool FindWaitProcessId(const std::vector<std::u16string>& args, uint32_t& pid);
