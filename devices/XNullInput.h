#pragma once
// An input that reports nothing held or pressed: for measuring and exercising
// code that reads input without a device. Derive from it to script a few of
// its answers.
#include <string>

#include "devices/XInput.h"
#include "services/Service.h"

namespace Zubo::Gamebase
{

class XNullInput : public Service::ServiceImpl<XInput>
{
public:
    bool Initialize(IEnvironment*) override { return true; }
    void Release() override {}
    bool HasJoystick() const override { return false; }
    int GetPressedBinding() override { return 0; }
    bool IsDown(int) const override { return false; }
    bool WasPressed(int) const override { return false; }
    int MakeBinding(int code) const override { return code; }
    bool IsBindingDown(int) const override { return false; }
    bool WasBindingPressed(int) const override { return false; }
    bool IsShiftDown() const override { return false; }
    int GetMouseX() const override { return 0; }
    int GetMouseY() const override { return 0; }
    void GetMousePosition(int& x, int& y) const override { x = y = 0; }
    int GetMouseButtons() const override { return 0; }
    std::string GetBindingName(int) const override { return {}; }
    void Update(float) override {}
};

} // namespace Zubo::Gamebase
