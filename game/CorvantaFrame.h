#pragma once
// Until the game's own application class exists, this one stands in for it:
// the game's window, start-up of the plug-ins that are installed, and the
// first state when it is registered.
#include "app/CXFrameApp.h"

namespace Pippet2
{

class CorvantaFrame final : public Zubo::Gamebase::CXFrameApp
{
public:
    // The state pushed at start-up.
    static constexpr const char* kFirstState = "GSMenu";

    CorvantaFrame();

    void Configure(Zubo::Gamebase::WindowDescription& description) override;
    bool OnInit() override;
    void OnFrame(float) override {}
    // The active state is ticked a second time in every step.
    void OnTick() override;
};

} // namespace Pippet2
