#pragma once
// The main window's chain of named message handlers (service "SubclassManager").
// The newest handler sees a message first; a handler that wants the message to
// go on calls CallNext, which hands it to the handler after it, and the last
// one passes it to the window's default processing.
//
// Handlers may add or remove handlers while the chain runs. A removal asked for
// while any handler runs waits until the outermost Dispatch returns, and a
// handler's callback stays alive until its own call has returned, even when it
// is replaced meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"
#include "services/Service.h"

namespace Torvex
{

// userData is whatever the handler was added with.
using SubclassCallback = std::function<Platform::LResult(std::intptr_t userData, Platform::IWindow* window,
                                                         Platform::Msg msg, Platform::WParam wParam,
                                                         Platform::LParam lParam)>;

class ISubclassManager : public Zubo::IService
{
public:
    // A handler of the same name gets the new callback and user data in
    // place; otherwise the handler goes to the front of the chain.
    virtual bool AddHandler(const std::string& name, std::intptr_t userData, SubclassCallback callback) = 0;
    virtual bool RemoveHandler(const std::string& name) = 0;
    virtual bool IsEmpty() const = 0;
    // Runs the first handler; without handlers, the window's default processing.
    virtual Platform::LResult Dispatch(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                                       Platform::LParam lParam) = 0;
    // Passes the message to the handler after the one running now.
    virtual Platform::LResult CallNext(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                                       Platform::LParam lParam) = 0;
};

class SubclassManager final : public Zubo::Service::ServiceImpl<ISubclassManager>
{
public:
    bool AddHandler(const std::string& name, std::intptr_t userData, SubclassCallback callback) override;
    bool RemoveHandler(const std::string& name) override;
    bool IsEmpty() const override { return chain_.empty(); }
    Platform::LResult Dispatch(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                               Platform::LParam lParam) override;
    Platform::LResult CallNext(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                               Platform::LParam lParam) override;

    // The handler names, front first.
    std::vector<std::string> Names() const;
    int RunningDepth() const { return depth_; }

private:
    struct Handler
    {
        std::string name;
        std::intptr_t userData = 0;
        std::shared_ptr<const SubclassCallback> callback;
    };

    std::vector<Handler>::const_iterator Find(const std::string& name) const;
    Platform::LResult Call(const Handler& handler, Platform::IWindow* window, Platform::Msg msg,
                           Platform::WParam wParam, Platform::LParam lParam);
    void PerformRemovals();

    std::vector<Handler> chain_;          // front first
    std::vector<std::string> running_;    // names of the handlers running, innermost last
    std::vector<std::string> removals_;   // names whose removal waits for the chain to stop
    int depth_ = 0;
};

} // namespace Torvex
