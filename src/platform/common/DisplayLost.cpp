#include "platform/common/DisplayLost.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/KitSystem.h"

namespace {
std::atomic<KitDisplayLostHandler> g_Handler{nullptr};
}  // namespace

void SetKitDisplayLostHandler(KitDisplayLostHandler handler) { g_Handler = handler; }

namespace kit {

void DisplayLost(const std::string& what) {
    if (const KitDisplayLostHandler handler = g_Handler.load()) handler(what);
    // Nothing took the end: no return into the library, and none of the static destructors,
    // which would release into a connection and caches in any state.
    std::fprintf(stderr, "kaliso2: %s; the program ended\n", what.c_str());
    std::fflush(stderr);
    ::_exit(EXIT_DISPLAY_LOST);
}

}  // namespace kit
