/*
 * Each pass calls BeginFrame, then NextTick until it answers false, and may call RestOfFrame to
 * pace the rest of the pass. Start must come before the first pass so the first deltas are
 * measured from it.
 */
#include "app/FrameClock.h"

namespace Zubo::Gamebase
{

void FrameClock::Start(double now)
{
    lastTickTime_ = lastFrameTime_ = now_ = now;
}

float FrameClock::BeginFrame(double now, bool paused)
{
    now_ = now;
    ticks_ = 0;
    float frameDelta = static_cast<float>(now - lastFrameTime_);
    pending_ = static_cast<float>(now - lastTickTime_);
    // An over-long gap zeroes only the frame time; pending_ still holds it, and NextTick caps the
    // ticks it allows.
    if (frameDelta > kMaxFrameDelta)
        frameDelta = 0.0f;
    if (paused)
    {
        frameDelta = 0.0f;
        lastTickTime_ = now;
    }
    lastFrameTime_ = now;
    return frameDelta;
}

bool FrameClock::NextTick()
{
    // With 0.12 s pending, two ticks run and about 0.02 s carries over to the next pass.
    if (pending_ < kTickLength)
        return false;
    if (++ticks_ > kMaxTicksPerFrame)
    {
        // The rest is dropped: the game slows down instead of spiralling.
        lastTickTime_ = now_;
        pending_ = 0.0f;
        return false;
    }
    pending_ = static_cast<float>(pending_ - kTickLength);
    lastTickTime_ += kTickLength;
    return true;
}

double FrameClock::RestOfFrame(double now, int refreshRate) const
{
    const int rate = refreshRate > 0 ? refreshRate : kDefaultRefreshRate;
    const double rest = now_ + 1.0 / rate - now;
    return rest > 0.0 ? rest : 0.0;
}

} // namespace Zubo::Gamebase
