/*
 * Keeps named message handlers in a vector with the newest at the front and runs them as a chain.
 * Dispatch starts the front handler, and each handler's CallNext finds its own name on the
 * running_ stack and calls the handler after it. Handlers are always found again by name rather
 * than by iterator, because AddHandler inserts at the front while others run. depth_ counts the
 * callbacks in progress. Removals asked for while depth_ is above zero are queued in removals_ and
 * done by PerformRemovals once it is back to zero.
 */
#include "app/SubclassManager.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"

namespace Torvex
{

using Platform::IWindow;
using Platform::LParam;
using Platform::LResult;
using Platform::Msg;
using Platform::WParam;

// Linear search. AddHandler keeps names unique, so the first match is the only one.
std::vector<SubclassManager::Handler>::const_iterator SubclassManager::Find(const std::string& name) const
{
    return std::find_if(chain_.begin(), chain_.end(), [&](const Handler& h) { return h.name == name; });
}

bool SubclassManager::AddHandler(const std::string& name, std::intptr_t userData, SubclassCallback callback)
{
    // Shared, so that Call can keep an old callback alive while this one replaces it during that
    // callback's run.
    auto shared = std::make_shared<const SubclassCallback>(std::move(callback));
    // A handler added again after its removal was asked for stays.
    std::erase(removals_, name);
    for (Handler& handler : chain_)
        if (handler.name == name)
        {
            handler.userData = userData;
            handler.callback = std::move(shared);
            return true;
        }
    // Inserting at the front shifts every other entry, which is why running handlers are tracked
    // by name.
    chain_.insert(chain_.begin(), Handler{name, userData, std::move(shared)});
    return true;
}

bool SubclassManager::RemoveHandler(const std::string& name)
{
    const auto it = Find(name);
    // An unknown name counts as removed and still gives true.
    if (it == chain_.end())
        return true;
    // Outside any callback the entry goes at once. Inside one it is queued, at most once, so the
    // running chain keeps its entries until the outermost call returns.
    if (depth_ == 0)
        chain_.erase(it);
    else if (std::find(removals_.begin(), removals_.end(), name) == removals_.end())
        removals_.push_back(name);
    return true;
}

void SubclassManager::PerformRemovals()
{
    if (depth_ != 0)
        return;
    std::vector<std::string> names;
    // Swapped out so the queue is empty afterwards. Names added again since their removal was
    // asked for were already dropped from it by AddHandler.
    names.swap(removals_);
    for (const std::string& name : names)
    {
        const auto it = Find(name);
        if (it != chain_.end())
            chain_.erase(it);
    }
}

LResult SubclassManager::Call(const Handler& handler, IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    // Copies: the chain may change under the call, the callback must not.
    const std::shared_ptr<const SubclassCallback> callback = handler.callback;
    const std::intptr_t userData = handler.userData;
    ++depth_;
    // A null or empty callback yields 0 and passes nothing on.
    const LResult result = (callback && *callback) ? (*callback)(userData, window, msg, wParam, lParam) : 0;
    --depth_;
    return result;
}

LResult SubclassManager::Dispatch(IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    if (chain_.empty())
        return window ? window->DefaultProcessing(msg, wParam, lParam) : 0;

    // Example: with chain [B, A, MainApp], running_ is [B] while B runs, and B's CallNext turns it
    // into [A] and back. After the call the stack must be its earlier size; if not, this is logged
    // and the stack is cut back to at most that size.
    const std::size_t before = running_.size();
    running_.push_back(chain_.front().name);
    const LResult result = Call(chain_.front(), window, msg, wParam, lParam);
    if (!running_.empty())
        running_.pop_back();
    if (running_.size() != before)
    {
        Zubo::LogError("SubclassManager: Handler list size corrupted!");
        running_.resize(std::min(running_.size(), before));
    }
    // Queued removals are done here and after each CallNext, but PerformRemovals acts only at
    // depth zero.
    PerformRemovals();
    return result;
}

LResult SubclassManager::CallNext(IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    if (running_.empty())
    {
        Zubo::LogError("SubclassManager: Ran out of current handlers! This should never happen!");
        return 0;
    }
    // Found by name, so entries inserted at the front during this handler's run do not lose its
    // place.
    const auto it = Find(running_.back());
    if (it == chain_.end())
    {
        Zubo::LogError("SubclassManager: Callnext - List is empty! This should never happen!");
        return 0;
    }
    const auto next = it + 1;
    // The last handler's CallNext goes to the window's default processing, or gives 0 without a
    // window.
    if (next == chain_.end())
        return window ? window->DefaultProcessing(msg, wParam, lParam) : 0;

    // The running entry names the handler now in charge, and the caller's
    // name is back once it returns, so the caller may pass on a second time.
    const std::string caller = running_.back();
    running_.back() = next->name;
    // A copy, so the handler passed on is not affected by changes to chain_ while it runs.
    const Handler handler = *next;
    const LResult result = Call(handler, window, msg, wParam, lParam);
    if (!running_.empty())
        running_.back() = caller;
    PerformRemovals();
    return result;
}

std::vector<std::string> SubclassManager::Names() const
{
    std::vector<std::string> names;
    for (const Handler& h : chain_)
        names.push_back(h.name);
    return names;
}

} // namespace Torvex
