#pragma once
// The window side every renderer module handles alike: switching the
// window to fullscreen and back, its size, and whether the player wants
// presenting paced by the display.
//
// Fullscreen keeps the desktop's resolution: the picture is letterboxed
// into it (PictureViewport), so no display mode changes and switching back
// is instant.
//
// Vsync is on unless the settings registry ("GlobalRegistry") holds
// "Video.VSync" = 0 (written on the console or sent as a remote setting
// before the renderer starts).
namespace Zubo
{
class IEnvironment;
}

namespace Zubo::Gamebase::Render
{

inline constexpr const char* kVsyncSetting = "Video.VSync";

// window: the SDL_Window* the application hands to Initialize. False (one
// log line naming the module) when there is no window or SDL refuses.
bool SetWindowFullscreen(void* window, bool on, const char* moduleName);
// The window's size in window coordinates (those of mouse events); 0 x 0
// without a window.
void WindowSize(void* window, int& width, int& height);
bool WantsVsync(IEnvironment* environment);

} // namespace Zubo::Gamebase::Render
