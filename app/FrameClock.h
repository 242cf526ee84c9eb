#pragma once
// The main loop's clock: the frame time of each pass, the fixed steps that
// are due (0.05 s each, at most 25 a pass, the surplus dropped so a slow
// machine slows the game instead of spiralling), and how long a pass may
// still wait to keep to the display's refresh rate when nothing else paces
// the loop. Pure arithmetic on the times it is given.
namespace Zubo::Gamebase
{

class FrameClock
{
public:
    // The double nearest to the single-precision 0.05.
    static constexpr double kTickLength = static_cast<double>(0.05f);
    static constexpr int kMaxTicksPerFrame = 25;
    // A frame longer than this (debugger, window drag) counts as 0.
    static constexpr float kMaxFrameDelta = 10.0f;
    // The refresh rate assumed when the display does not tell.
    static constexpr int kDefaultRefreshRate = 60;

    // Both the tick and the frame clock start at now.
    void Start(double now);

    // Begins a pass at now and answers its frame time in seconds. paused (the
    // console is open): the frame time is 0 and both clocks are re-based to
    // now; the steps due before still run.
    float BeginFrame(double now, bool paused);

    // True while one more fixed step is due in this pass; counts it. Past the
    // 25th the rest of the due time is dropped.
    bool NextTick();

    // Seconds left of this pass's frame at now, for a display of refreshRate
    // frames per second (0 or less: kDefaultRefreshRate); 0 once it is over.
    double RestOfFrame(double now, int refreshRate) const;

private:
    double lastTickTime_ = 0.0;
    double lastFrameTime_ = 0.0;
    double now_ = 0.0;
    float pending_ = 0.0f;
    int ticks_ = 0;
};

} // namespace Zubo::Gamebase
