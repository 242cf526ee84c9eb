#pragma once
// The common base of everything that is created by class name: game states
// and GUI components. The class name is the name the object was registered
// (and created) under.
#include <memory>
#include <string>
#include <utility>

namespace Zubo::Gamebase
{

class ICloneAble
{
public:
    ICloneAble() = default;
    ICloneAble(const ICloneAble&) = default;
    ICloneAble& operator=(const ICloneAble&) = default;
    virtual ~ICloneAble() = default;

    // A new object copied from this one, carrying the class's registered name.
    virtual std::unique_ptr<ICloneAble> Clone() const = 0;

    const std::string& GetClassName() const { return className_; }
    void SetClassName(std::string name) { className_ = std::move(name); }

private:
    std::string className_;
};

} // namespace Zubo::Gamebase
