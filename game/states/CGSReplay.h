#pragma once
// Plays a replay file in the running program instead of the menus: the
// whole recording at once, at full speed, then optionally one frame of the
// run as it stands saved as a picture, and the program ends with an exit
// status that says whether the run went as expected.
#include <cstdint>
#include <memory>
#include <string>

#include "game/states/CorvantaState.h"

namespace Pippet2
{

class ReplayRun;
class InputRecording;

class CGSReplay final : public CorvantaState
{
public:
    // Exit statuses.
    static constexpr int kReached = 0;
    static constexpr int kNotReached = 1;
    static constexpr int kUnreadable = 3;

    struct Options
    {
        std::string replayFile;
        std::int32_t level = 0; // 0: the level the recording starts at
        std::int32_t until = 0; // a ReplayRun::Until
        std::uint64_t steps = 0; // stop after this many updates (0: no limit)
        std::string shotFile;   // "": no picture
    };

    explicit CGSReplay(Options options);
    CGSReplay(const CGSReplay& other);
    ~CGSReplay() override;

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
    void Update(float seconds) override;

private:
    int Play();

    Options options_;
    std::unique_ptr<InputRecording> recording_;
    std::unique_ptr<ReplayRun> replay_;
    bool done_ = false;
};

} // namespace Pippet2
