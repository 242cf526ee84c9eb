/*
 * Tests SubclassManager, a chain of named window-message handlers that runs newest first. Each
 * handler passes a message on through CallNext until the headless window's default processing
 * answers. Every fixture opens a headless window from its own pump and records which handlers ran.
 * The tests cover re-adding a name to replace a handler in place, handlers that remove or replace
 * themselves mid-dispatch and are kept until the outermost Dispatch returns, CallNext outside any
 * dispatch, and an empty chain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SubclassManager.h"
#include "platform/headless.h"
#include "support/LogCapture.h"

namespace
{

using Platform::LResult;
using Platform::Msg;
using Torvex::SubclassManager;

struct Chain : ::testing::Test
{
    Platform::HeadlessMessagePump pump;
    std::unique_ptr<Platform::HeadlessWindow> window = pump.OpenHeadlessWindow({});
    SubclassManager chain;
    std::vector<std::string> calls;
    TestSupport::LogCapture log;

    // A handler that records its name and passes the message on.
    Torvex::SubclassCallback Passing(const std::string& name)
    {
        // The first argument is the data given to AddHandler, which Passing ignores. It records
        // its name and then forwards through CallNext, which finds its position from the dispatch
        // under way.
        return [this, name](std::intptr_t, Platform::IWindow* w, Msg m, Platform::WParam wp, Platform::LParam lp)
        {
            calls.push_back(name);
            return chain.CallNext(w, m, wp, lp);
        };
    }
};

TEST_F(Chain, NewestFirstDownToTheDefaultProcessing)
{
    chain.AddHandler("old", 0, Passing("old"));
    chain.AddHandler("new", 0, Passing("new"));
    // The cursor is hidden first so the test can see the default SetCursor processing show it
    // again.
    window->ShowCursor(false);
    // SetCursor over the client area: the default shows the arrow and answers 1.
    const LResult result =
        chain.Dispatch(window.get(), Msg::SetCursor, 0, Platform::MakeLParam(Platform::kHitClient, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(window->CursorVisible());
    // The depth is back to 0 once the outermost Dispatch has returned.
    EXPECT_EQ(chain.RunningDepth(), 0);
}

TEST_F(Chain, AddingANameAgainReplacesItInPlace)
{
    chain.AddHandler("a", 1, Passing("a-first"));
    chain.AddHandler("b", 2, Passing("b"));
    std::intptr_t seen = 0;
    // Re-adding "a" keeps its place in the chain but gives it data 3 and a callback that answers 5
    // without calling on.
    chain.AddHandler("a", 3,
                     [&](std::intptr_t data, Platform::IWindow*, Msg, Platform::WParam, Platform::LParam)
                     {
                         seen = data;
                         calls.push_back("a-second");
                         return LResult{5};
                     });
    // Names() lists the newest first: "b" was added after the first "a", and the replacement did
    // not move "a".
    EXPECT_EQ(chain.Names(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(chain.Dispatch(window.get(), Msg::Paint, 0, 0), 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a-second"}));
    EXPECT_EQ(seen, 3);
}

TEST_F(Chain, HandlerRemovedWhileRunningStaysUntilTheOutermostDispatchReturns)
{
    // The handler removes itself, replaces the one after it, and keeps using
    // what its callback holds: nothing of it may be gone before it returns.
    auto owned = std::make_shared<std::string>("state held by the handler");
    chain.AddHandler("last", 0, Passing("last"));
    chain.AddHandler("self", 0,
                     [this, owned](std::intptr_t, Platform::IWindow* w, Msg m, Platform::WParam wp,
                                   Platform::LParam lp)
                     {
                         chain.RemoveHandler("self");
                         chain.AddHandler("self", 0, Passing("replacement"));
                         chain.RemoveHandler("self");
                         EXPECT_FALSE(chain.IsEmpty());
                         EXPECT_EQ(chain.Names().size(), 2u);
                         calls.push_back(*owned);
                         // A nested dispatch still finds the chain unchanged.
                         chain.Dispatch(w, Msg::GetIcon, 0, 0);
                         return chain.CallNext(w, m, wp, lp);
                     });
    // After the reset, the callback's copy is the only owner left, so watch reveals when the
    // removed handler's callback is freed.
    std::weak_ptr<std::string> watch = owned;
    owned.reset();

    chain.Dispatch(window.get(), Msg::Paint, 0, 0);
    // The removed handler records first. The nested Dispatch then runs "replacement" and "last",
    // and the outer CallNext reaches "last" once more.
    EXPECT_EQ(calls, (std::vector<std::string>{"state held by the handler", "replacement", "last", "last"}));
    // Once the outermost Dispatch has returned, both removals have taken effect and only "last"
    // remains.
    EXPECT_EQ(chain.Names(), (std::vector<std::string>{"last"}));
    EXPECT_TRUE(watch.expired()) << "the removed handler's callback is released afterwards";
    EXPECT_FALSE(log.Contains("corrupted"));
}

TEST_F(Chain, CallNextOutsideAHandlerIsLoggedAndAnswers0)
{
    chain.AddHandler("a", 0, Passing("a"));
    // With no dispatch under way there is no current handler. CallNext logs an error and answers 0
    // without running any handler.
    EXPECT_EQ(chain.CallNext(window.get(), Msg::Paint, 0, 0), 0);
    EXPECT_TRUE(log.Contains("[Error]SubclassManager: Ran out of current handlers! This should never happen!"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(Chain, EmptyChainGivesTheDefaultProcessing)
{
    EXPECT_TRUE(chain.IsEmpty());
    // With no handlers, Dispatch goes straight to the window's default processing.
    EXPECT_EQ(chain.Dispatch(window.get(), Msg::Close, 0, 0), 0);
    EXPECT_FALSE(window->IsOpen()) << "the default for Close destroys the window";
}

} // namespace
