#pragma once
// The frame's own event record, fired by the framework's event producer
// (Framework is an EventProducer<tXFrameEvent>) and heard by the application
// and any game object that adds itself as a listener.
#include <string>

namespace Zubo::Gamebase
{

struct tXFrameEvent
{
    enum
    {
        RendererLoaded = 1,      // a renderer module was loaded (or loading was asked with no name)
        SoundInstalled = 2,      // the sound plug-in or its silent stand-in is in place
        InputInstalled = 3,      // the input plug-in is in place
        WindowResized = 4,       // the window changed size while a renderer exists
        ConsoleLine = 6,         // a console line was entered; text holds it
        MainLoopEnded = 8,       // shutdown begins
        MusicInstalled = 9,      // the music plug-in was installed
        DisplayModeChanging = 10, // a fullscreen/windowed switch is about to happen
        DisplayModeChanged = 11, // the switch succeeded
    };

    int type = 0;
    int value1 = 0;
    int value2 = 0;
    std::string text;
};

} // namespace Zubo::Gamebase
