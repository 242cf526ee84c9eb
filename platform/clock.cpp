/*
 * Supplies the process clock as one function-local CLOCK_MONOTONIC instance, plus a FakeClock
 * whose time moves only through Set and Advance. Both derive Elapsed from the reading kept at the
 * previous call.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace Platform
{

namespace
{

class MonotonicClock final : public IClock
{
public:
    double Absolute() override
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

    double Elapsed() override
    {
        const double now = Absolute();
        if (!started_)
        {
            started_ = true;
            last_ = now;
            return 0.0;
        }
        const double delta = now - last_;
        last_ = now;
        return delta;
    }

    // Truncates: an Absolute of 12.3456 gives 12345.
    std::uint32_t Milliseconds() override { return static_cast<std::uint32_t>(Absolute() * 1000.0); }

    void Sleep(double seconds) override
    {
        // The negated test also returns for NaN.
        if (!(seconds > 0.0))
            return;
        timespec wait;
        wait.tv_sec = static_cast<time_t>(seconds);
        // The fraction becomes nanoseconds: 1.25 gives 1 s and 250000000 ns.
        wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
        // A signal cuts the sleep short; the rest is slept after it.
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
        {
        }
    }

private:
    double last_ = 0.0;
    bool started_ = false;
};

} // namespace

IClock& SystemClock()
{
    static MonotonicClock clock;
    return clock;
}

double FakeClock::Elapsed()
{
    if (!started_)
    {
        started_ = true;
        last_ = now_;
        return 0.0;
    }
    // Set(2) then Elapsed() gives 0; Advance(0.5) then Elapsed() gives 0.5.
    const double delta = now_ - last_;
    last_ = now_;
    return delta;
}

std::uint32_t FakeClock::Milliseconds() { return static_cast<std::uint32_t>(now_ * 1000.0); }

void FakeClock::Sleep(double seconds)
{
    ++sleepCount_;
    // now_ stays as it is, so Elapsed sees no time pass.
    slept_ += seconds;
}

} // namespace Platform
