/*
 * Tests the service registry Environment through callbacks recorded in the order they happen.
 * Recorder writes every service callback, and Observer every listener broadcast, into one shared
 * journal, so each test compares the exact sequence that SetService, RemoveService and
 * NotifyService produce. Broadcasts carry kind 1 for a registration, 2 for a removal and 3 for a
 * notification, along with the name and message, and the Observer also notes whether the name
 * resolves at that moment. Meddler and Churner change the registry or the listener list from
 * inside callbacks, to check what a walk already in progress still reaches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Environment.h"
#include "services/Service.h"
#include "support/LogCapture.h"

namespace
{

using Zubo::IService;
using Zubo::Service::Environment;

using Journal = std::vector<std::string>;

// A service that writes every callback it gets into a shared journal.
class Recorder : public Zubo::Service::Service
{
public:
    // The journal is held by reference; in these tests it is the fixture's, which outlives every
    // recorder a test body creates.
    Recorder(std::string tag, Journal& journal) : tag_(std::move(tag)), journal_(journal) {}

    // The return value, set through answer, becomes the result of NotifyService; value is kept so
    // a test can look the sender up with FindService.
    bool OnMessage(const char* text, std::intptr_t value) override
    {
        journal_.push_back(tag_ + ".OnMessage(" + text + ")");
        lastValue = value;
        return answer;
    }
    void OnServiceAdded(const char* name, IService*) override
    {
        journal_.push_back(tag_ + ".Added(" + name + ")");
    }
    void OnServiceRemoved(const char* name, IService*) override
    {
        journal_.push_back(tag_ + ".Removed(" + name + ")");
    }
    void OnRegistered() override { journal_.push_back(tag_ + ".OnRegistered"); }
    void OnUnregistered() override { journal_.push_back(tag_ + ".OnUnregistered"); }
    // Forwards to the base so GetEnvironmentPtr follows along; a null environment is journaled
    // separately so that removal can be told apart from registration.
    void SetEnvironment(Zubo::IEnvironment* environment) override
    {
        journal_.push_back(tag_ + (environment ? ".SetEnvironment" : ".SetEnvironment(null)"));
        Service::SetEnvironment(environment);
    }

    bool answer = true;
    std::intptr_t lastValue = 0;

private:
    std::string tag_;
    Journal& journal_;
};

// An observer of the registry that records what it hears and what it finds.
struct Observer
{
    Environment* environment = nullptr;
    Journal* journal = nullptr;
    std::vector<IService*> services;

    // The lookup made during the broadcast shows what the registry holds at that moment: present
    // after a registration, absent after a removal.
    void OnChange(int kind, const char* name, const char* message, IService* service)
    {
        journal->push_back("kind" + std::to_string(kind) + "(" + name + "," + message + ")" +
                           (environment->GetService(name) ? " present" : " absent"));
        services.push_back(service);
    }
    Zubo::EnvironmentListener Delegate()
    {
        // A fresh delegate for the same object and method counts as the same listener, so
        // RemoveListener accepts it and a repeated AddListener is ignored.
        return Zubo::MakeDelegate<void(int, const char*, const char*, IService*)>(this, &Observer::OnChange);
    }
};

class EnvironmentTest : public testing::Test
{
protected:
    // Called after setup and the journal reset, so only the step under test reaches the observer.
    void Listen() { env.AddListener(observer.Delegate()); }

    Environment env;
    Journal journal;
    // env and journal are declared first, so the pointers taken here point to members that are
    // already constructed.
    Observer observer{&env, &journal, {}};
};

TEST_F(EnvironmentTest, RegistrationTellsNewcomerThenOthersInByteOrderThenObservers)
{
    // Upper case sorts before lower case, and bytes above 0x7F after both.
    Recorder upper("B", journal), lower("b", journal), high("hi", journal), fresh("new", journal);
    env.SetService("b", &lower);
    env.SetService("\xC3\xA4", &high);
    env.SetService("B", &upper);
    journal.clear();
    Listen();

    env.SetService("a", &fresh);

    const Journal expected{"new.SetEnvironment", "new.OnRegistered", "B.Added(a)",
                           "b.Added(a)",         "hi.Added(a)",      "kind1(a,) present"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(fresh.GetEnvironmentPtr(), &env);
    EXPECT_EQ(env.GetService("a"), &fresh);
    EXPECT_EQ(env.GetService("A"), nullptr);
}

TEST_F(EnvironmentTest, DuplicateNameKeepsTheFirstServiceUntouched)
{
    TestSupport::LogCapture log;
    Recorder first("first", journal), second("second", journal);
    env.SetService("X", &first);
    journal.clear();
    Listen();

    env.SetService("X", &second);

    // A second service under a name already taken is refused with a log line, and neither service
    // nor any listener gets a callback.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_EQ(env.GetService("X"), &first);
    EXPECT_EQ(second.GetEnvironmentPtr(), nullptr);
    EXPECT_TRUE(log.Contains("IEnvironment::SetService Service X already registered!"));
}

TEST_F(EnvironmentTest, RemovalUnregistersTellsOthersThenErasesAndBroadcasts)
{
    Recorder a("a", journal), b("b", journal), c("c", journal);
    env.SetService("a", &a);
    env.SetService("b", &b);
    env.SetService("c", &c);
    journal.clear();
    Listen();

    env.RemoveService("b");
    env.RemoveService("nobody");

    // The removed service is unregistered and detached first, the others are then told in byte
    // order, and only after that is the name erased, so listeners find it absent; an unknown name
    // does nothing.
    const Journal expected{"b.OnUnregistered", "b.SetEnvironment(null)", "a.Removed(b)", "c.Removed(b)",
                           "kind2(b,) absent"};
    EXPECT_EQ(journal, expected);
    ASSERT_EQ(observer.services.size(), 1u);
    EXPECT_EQ(observer.services[0], &b);
    EXPECT_EQ(b.GetEnvironmentPtr(), nullptr);
}

TEST_F(EnvironmentTest, NullServiceHoldsItsNameAndIsRemovedWithoutCallbacks)
{
    Recorder other("other", journal);
    env.SetService("other", &other);
    // A null service reserves the name, and GetServiceName of null gives "" rather than this name.
    env.SetService("Empty", nullptr);
    EXPECT_EQ(env.GetService("Empty"), nullptr);
    EXPECT_STREQ(env.GetServiceName(nullptr), "");
    journal.clear();
    Listen();

    env.RemoveService("Empty");

    // The null entry gets no callbacks of its own, but the other services and the listeners still
    // hear of its removal.
    const Journal expected{"other.Removed(Empty)", "kind2(Empty,) absent"};
    EXPECT_EQ(journal, expected);
    env.SetService("Empty", &other); // the name is free again
    EXPECT_EQ(env.GetService("Empty"), &other);
}

TEST_F(EnvironmentTest, ServiceNameIsTheFirstInByteOrderOrEmpty)
{
    Recorder app("app", journal), stranger("stranger", journal);
    env.SetService("GlobalRegistry", &app);
    env.SetService("Application", &app);

    // One service under two names reports the one first in byte order: "A" (0x41) sorts before "G"
    // (0x47).
    EXPECT_STREQ(env.GetServiceName(&app), "Application");
    ASSERT_NE(env.GetServiceName(&stranger), nullptr);
    EXPECT_STREQ(env.GetServiceName(&stranger), "");
}

TEST_F(EnvironmentTest, NotificationCarriesSenderNameAndResolvableSender)
{
    Recorder loader("loader", journal), gui("gui", journal);
    env.SetService("AssetLoader", &loader);
    env.SetService("GUI", &gui);
    journal.clear();
    Listen();

    // The delivered text is the sender's registered name, a dot, then the message; the value
    // passed along resolves back to the sender through FindService.
    EXPECT_TRUE(loader.Notify("GUI", "AssetsLoaded"));

    const Journal expected{"gui.OnMessage(AssetLoader.AssetsLoaded)", "kind3(GUI,AssetsLoaded) present"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(observer.services.back(), &gui);
    EXPECT_EQ(env.FindService(gui.lastValue), &loader);

    // The same number names nothing once the sender is gone.
    env.RemoveService("AssetLoader");
    EXPECT_EQ(env.FindService(gui.lastValue), nullptr);
    EXPECT_EQ(env.FindService(0), nullptr);
    EXPECT_EQ(env.FindService(12345), nullptr);
}

TEST_F(EnvironmentTest, NotificationResultAndUnregisteredSender)
{
    Recorder target("target", journal), stranger("stranger", journal);
    target.answer = false;
    env.SetService("Target", &target);
    env.SetService("Nothing", nullptr);
    journal.clear();

    // An unregistered sender leaves the name before the dot empty and passes a value that resolves
    // to nothing; the target's false answer is what NotifyService returns.
    EXPECT_FALSE(env.NotifyService("Target", "Ping", &stranger));
    EXPECT_EQ(journal, Journal{"target.OnMessage(.Ping)"});
    EXPECT_EQ(env.FindService(target.lastValue), nullptr);

    EXPECT_FALSE(stranger.Notify("Target", "Ping")); // no environment: nothing sent
    Listen();
    // The broadcast still goes out even though there is no object to deliver to.
    EXPECT_FALSE(env.NotifyService("Nothing", "Ping", nullptr)); // null object: false, still broadcast
    EXPECT_EQ(journal.back(), "kind3(Nothing,Ping) absent");
}

TEST_F(EnvironmentTest, NotifyingAnUnknownNameLogsAndBroadcastsNothing)
{
    TestSupport::LogCapture log;
    Listen();
    EXPECT_FALSE(env.NotifyService("Ghost", "Boo", nullptr));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Contains("IEnvironment::NotifyService Service Ghost unknown!"));
}

TEST_F(EnvironmentTest, OverlongNotificationIsCutToTheBuffer)
{
    struct Catcher : Zubo::Service::Service
    {
        bool OnMessage(const char* text, std::intptr_t) override
        {
            received = text;
            return true;
        }
        std::string received;
    } catcher;
    Recorder sender("s", journal);
    env.SetService("Catcher", &catcher);
    env.SetService("S", &sender);

    EXPECT_TRUE(env.NotifyService("Catcher", std::string(5000, 'm').c_str(), &sender));
    // The delivered text is cut to kNotifyTextSize - 1 characters, counting the "S." prefix.
    EXPECT_EQ(catcher.received, "S." + std::string(Environment::kNotifyTextSize - 3, 'm'));
}

TEST_F(EnvironmentTest, ListenersAreUniqueAndRemovable)
{
    Observer second{&env, &journal, {}};
    Listen();
    Listen();
    env.AddListener(second.Delegate());
    env.AddListener(Zubo::EnvironmentListener()); // empty: ignored

    env.Broadcast(3, "n", "m", nullptr);
    // Each observer heard the broadcast once: the repeated AddListener and the empty delegate
    // added nothing.
    EXPECT_EQ(observer.services.size(), 1u);
    EXPECT_EQ(second.services.size(), 1u);

    env.RemoveListener(observer.Delegate());
    env.Broadcast(3, "n", "m", nullptr);
    EXPECT_EQ(observer.services.size(), 1u);
    EXPECT_EQ(second.services.size(), 2u);
}

// Callbacks that change the registry while it is being walked.
struct Meddler : Zubo::Service::Service
{
    Environment* env = nullptr;
    Journal* journal = nullptr;
    std::string removeOnAdded;

    void OnServiceAdded(const char* name, IService*) override
    {
        journal->push_back(std::string("meddler.Added(") + name + ")");
        // Removes another service while the registry is still telling services about a new one.
        if (!removeOnAdded.empty()) env->RemoveService(removeOnAdded.c_str());
    }
    void OnUnregistered() override
    {
        journal->push_back("meddler.OnUnregistered");
        env->RemoveService("Meddler"); // its own removal, again
    }
};

TEST_F(EnvironmentTest, ServiceRemovedDuringRegistrationIsNotCalledLater)
{
    Meddler meddler;
    meddler.env = &env;
    meddler.journal = &journal;
    Recorder z("z", journal), fresh("new", journal);
    env.SetService("A", &meddler);
    env.SetService("Z", &z);
    meddler.removeOnAdded = "Z";
    journal.clear();

    env.SetService("M", &fresh);

    // Meddler, registered as "A", is told first and removes Z, so z is detached and never told of
    // M, while the newcomer, already registered, hears of Z's removal; with no listener attached,
    // nothing is broadcast.
    const Journal expected{"new.SetEnvironment", "new.OnRegistered",       "meddler.Added(M)",
                           "z.OnUnregistered",   "z.SetEnvironment(null)", "new.Removed(Z)"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(env.GetService("Z"), nullptr);
}

TEST_F(EnvironmentTest, ServiceRemovingItselfWhileBeingRemovedIsRemovedOnce)
{
    Meddler meddler;
    meddler.env = &env;
    meddler.journal = &journal;
    env.SetService("Meddler", &meddler);
    journal.clear();
    Listen();

    env.RemoveService("Meddler");

    // The nested RemoveService adds nothing, so there is one OnUnregistered and one broadcast;
    // Meddler's own SetEnvironment is not journaled because it is not a Recorder.
    const Journal expected{"meddler.OnUnregistered", "kind2(Meddler,) absent"};
    EXPECT_EQ(journal, expected);
}

TEST_F(EnvironmentTest, ListenerChangesDuringBroadcastWaitForTheNextOne)
{
    struct Churner
    {
        Environment* env;
        Zubo::EnvironmentListener victim;
        Zubo::EnvironmentListener late;
        Recorder* service;
        int calls = 0;
        void OnChange(int kind, const char*, const char*, IService*)
        {
            ++calls;
            // Only registration broadcasts act; on the nested one the name Nested is already
            // taken, so the second SetService is refused and no third broadcast follows, which
            // keeps calls at 2.
            if (kind != 1) return;
            env->RemoveListener(victim);
            env->AddListener(late);
            env->SetService("Nested", service); // broadcasts again from inside
        }
    };
    Recorder nested("nested", journal), plain("plain", journal);
    Observer victim{&env, &journal, {}}, late{&env, &journal, {}};
    Churner churner{&env, victim.Delegate(), late.Delegate(), &nested};
    env.AddListener(
        Zubo::MakeDelegate<void(int, const char*, const char*, IService*)>(&churner, &Churner::OnChange));
    env.AddListener(victim.Delegate());

    env.SetService("Plain", &plain);

    // victim was removed before its turn in the outer broadcast and heard neither that broadcast
    // nor the nested one.
    EXPECT_TRUE(victim.services.empty());
    // late joined before the nested broadcast, so it hears only that one.
    ASSERT_EQ(late.services.size(), 1u);
    EXPECT_EQ(late.services[0], &nested);
    EXPECT_EQ(churner.calls, 2);
}

TEST(GlobalEnvironment, IsOneObjectForTheWholeProcess)
{
    Zubo::IEnvironment* env = Zubo::GetEnvironment();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env, Zubo::GetEnvironment());
    Zubo::Service::Service service;
    env->SetService("EnvironmentTest.Probe", &service);
    EXPECT_EQ(service.GetEnvironmentPtr(), env);
    // The probe is removed again so the process-wide registry is left as it was found for other
    // tests.
    env->RemoveService("EnvironmentTest.Probe");
    EXPECT_EQ(env->GetService("EnvironmentTest.Probe"), nullptr);
}

} // namespace
