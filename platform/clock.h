#pragma once
// The process clock: absolute time and the time since the previous elapsed
// query, both in seconds. The system clock is CLOCK_MONOTONIC, which agrees
// across processors, so no thread pinning is needed.
#include <cstdint>

namespace Platform
{

class IClock
{
public:
    virtual ~IClock() = default;
    // Seconds on a monotonic scale with an arbitrary origin.
    virtual double Absolute() = 0;
    // Seconds since the previous Elapsed call; the first call answers 0.
    virtual double Elapsed() = 0;
    // Whole milliseconds on the same scale as Absolute (for GUI timing).
    virtual std::uint32_t Milliseconds() = 0;
    // Lets the thread sleep for seconds (nothing for 0 or less).
    virtual void Sleep(double seconds) = 0;
};

// The process-wide monotonic clock.
IClock& SystemClock();

// A clock that moves only when told to, for tests.
class FakeClock final : public IClock
{
public:
    double Absolute() override { return now_; }
    double Elapsed() override;
    std::uint32_t Milliseconds() override;

    // Only counts: the fake time moves when the test moves it.
    void Sleep(double seconds) override;

    void Set(double seconds) { now_ = seconds; }
    void Advance(double seconds) { now_ += seconds; }
    // How often and how long in all sleeping was asked for.
    int SleepCount() const { return sleepCount_; }
    double SleptSeconds() const { return slept_; }

private:
    int sleepCount_ = 0;
    double slept_ = 0.0;
    double now_ = 0.0;
    double last_ = 0.0;
    bool started_ = false;
};

} // namespace Platform
