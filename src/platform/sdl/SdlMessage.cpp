// Error messages the player must see: an SDL message box over the window.
#include <SDL.h>

#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/sdl/SdlInternal.h"

int ShowErrorMessage(const char16_t* title, const char16_t* text) {
    const std::string caption = kit::ToUtf8(title ? title : u""), message = kit::ToUtf8(text ? text : u"");
    // Without a display this fails at once and shows nothing; the caller has logged the text.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), sdl_kit::Window()) == 0) return 0;
    sdl_kit::LogSdlError("the message box could not be shown");
    return -1;
}
