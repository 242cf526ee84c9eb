/*
 * Backs the system message box and clipboard with SDL, each a single function-local object. The
 * message box falls back to stderr when the video driver is headless or SDL cannot show a box.
 * Both clipboard calls fail unless SDL's video subsystem is initialised, and text is passed
 * through RepairUtf8 in each direction. The double-click time comes from SDL's hint through the
 * shared parsing rule in DoubleClickTimeFromHint.
 */
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/TextEncoding.h"
#include "platform/ui.h"
#include "platform/window.h"

namespace Platform
{

namespace
{

bool HeadlessDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // Before video is initialised SDL reports no current driver, so the requested driver in the
    // environment is checked instead.
    if (!driver)
        driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

class SdlMessageBox final : public IMessageBox
{
public:
    bool ShowError(std::string_view caption, std::string_view text, IWindow* parent) override
    {
        // A string_view need not end in a null character, so copies give SDL proper C strings.
        const std::string c(caption);
        const std::string t(text);
        if (!HeadlessDriver())
        {
            SDL_Window* owner = parent ? static_cast<SDL_Window*>(parent->NativeHandle()) : nullptr;
            // SDL answers 0 on success; any failure, such as no display, falls through to stderr.
            if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), owner) == 0)
                return true;
        }
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        std::fflush(stderr);
        return false;
    }
};

class SdlClipboard final : public IClipboard
{
public:
    bool SetText(std::string_view utf8) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return false;
        // SDL takes a C string: the text ends at its first null character.
        return SDL_SetClipboardText(Zubo::Text::RepairUtf8(utf8).c_str()) == 0;
    }

    bool GetText(std::string& utf8) override
    {
        // SDL_GetClipboardText returns an empty string rather than null when there is no text, so
        // the text check comes first.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
            return false;
        char* text = SDL_GetClipboardText();
        if (!text)
            return false;
        utf8 = Zubo::Text::RepairUtf8(text);
        // SDL allocates the returned text; it is freed only after RepairUtf8 has made the copy in
        // utf8.
        SDL_free(text);
        return true;
    }
};

} // namespace

IMessageBox& SystemMessageBox()
{
    // Built on the first call and kept for the life of the process.
    static SdlMessageBox box;
    return box;
}

IClipboard& SystemClipboard()
{
    static SdlClipboard clipboard;
    return clipboard;
}

unsigned DoubleClickTimeMs() { return DoubleClickTimeFromHint(SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME)); }

} // namespace Platform
