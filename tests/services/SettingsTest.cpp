/*
 * Tests the settings services. LocalRegistry is a case-sensitive string key store that parses
 * integers and notifies delegate listeners with kind 0 on a key's first write and kind 1 on later
 * writes, after the value is stored. ValueStorage builds user and data file paths and creates a
 * private user folder under XDG_CONFIG_HOME. KeyBindings maps actions to keys. Recorder logs each
 * notification together with the value read back during it, which proves the write came first.
 * ScopedEnv swaps an environment variable for the length of one test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "services/KeyBindings.h"
#include "services/LocalRegistry.h"
#include "services/ValueStorage.h"
#include "support/LogCapture.h"

namespace
{

using Zubo::LocalRegistry;
using Zubo::MakeDelegate;
using Zubo::RegistryListener;

// Records every call with the value the registry holds at that moment.
struct Recorder
{
    // The tag prefixes each record, so two recorders can share one order log.
    explicit Recorder(LocalRegistry& r, std::string tag = "") : registry(r), name(std::move(tag)) {}
    void OnChange(int kind, const std::string& key)
    {
        // Reading the registry inside the callback shows the value as it stands at notification
        // time.
        calls.push_back(name + std::to_string(kind) + ":" + key + "=" + registry.GetValue(key));
        if (log)
            log->push_back(name);
    }
    RegistryListener Listener() { return MakeDelegate<void(int, const std::string&)>(this, &Recorder::OnChange); }

    LocalRegistry& registry;
    std::string name;
    std::vector<std::string> calls;
    std::vector<std::string>* log = nullptr;
};

TEST(LocalRegistry, WritesReportAddedThenWrittenAfterTheValueIsStored)
{
    LocalRegistry registry;
    Recorder recorder(registry);
    registry.AddListener(recorder.Listener());

    // The first write of a key reports kind 0, and each later write reports kind 1, even when the
    // value is unchanged.
    registry.SetValue("FX.Volume", "100");
    registry.SetValue("FX.Volume", "100"); // same value: still reported
    // SetValueInt stores the decimal text, so it reads back as "-5".
    registry.SetValueInt("FX.Volume", -5);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"0:FX.Volume=100", "1:FX.Volume=100", "1:FX.Volume=-5"}));
    EXPECT_EQ(registry.GetValue("FX.Volume"), "-5");
}

TEST(LocalRegistry, ListenersRunInInsertionOrderAndOnlyOnce)
{
    LocalRegistry registry;
    std::vector<std::string> order;
    Recorder a(registry, "a"), b(registry, "b");
    a.log = b.log = &order;
    registry.AddListener(b.Listener());
    registry.AddListener(a.Listener());
    // An equal delegate is not listed twice, so b keeps its first place and the order stays b, a.
    registry.AddListener(b.Listener()); // already listed

    registry.SetValue("k", "v");
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));

    registry.RemoveListener(b.Listener());
    order.clear();
    registry.SetValue("k", "w");
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
}

// A listener that takes another one off while a write is being reported.
struct Remover
{
    LocalRegistry* registry;
    RegistryListener victim;
    void OnChange(int, const std::string&) { registry->RemoveListener(victim); }
};

// The remover is listed first, so it takes "late" off before late's turn in the same write.
TEST(LocalRegistry, ListenerRemovedDuringAWriteIsNotCalled)
{
    LocalRegistry registry;
    Recorder late(registry);
    Remover remover{&registry, late.Listener()};
    registry.AddListener(MakeDelegate<void(int, const std::string&)>(&remover, &Remover::OnChange));
    registry.AddListener(late.Listener());

    registry.SetValue("k", "v");
    EXPECT_TRUE(late.calls.empty());
}

TEST(LocalRegistry, ReadingAnAbsentKeyCreatesNothing)
{
    LocalRegistry registry;
    Recorder recorder(registry);
    registry.AddListener(recorder.Listener());

    // Reads of an absent key give "" and 0 without creating the key, so the first real write is
    // still kind 0.
    EXPECT_EQ(registry.GetValue("GUI.Language"), "");
    EXPECT_EQ(registry.GetValueInt("GUI.Language"), 0);
    EXPECT_FALSE(registry.HasValue("GUI.Language"));
    // The first write of the key is still an addition.
    registry.SetValue("GUI.Language", "1");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"0:GUI.Language=1"}));
}

TEST(LocalRegistry, GetValueIntParsesLikeTheNumberParser)
{
    // Accepts "0x" or "#" hex, a sign, leading spaces and trailing junk; an uppercase "0X" gives
    // 0. Results keep the low 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 0xFFFFFFFF gives
    // -1.
    const std::pair<const char*, int> cases[] = {
        {"0x10", 16},  {"#ff", 255},         {"12abc", 12},       {"-17", -17}, {"0X10", 0},
        {"", 0},       {"abc", 0},           {"0xFFFFFFFF", -1}, // the low 32 bits
        {"  42", 42},  {"4294967297", 1},
    };
    LocalRegistry registry;
    for (const auto& [text, expected] : cases)
    {
        registry.SetValue("Value", text);
        EXPECT_EQ(registry.GetValueInt("Value"), expected) << text;
    }
}

TEST(LocalRegistry, KeysAreCaseSensitive)
{
    LocalRegistry registry;
    registry.SetValue("Music.Volume", "80");
    EXPECT_EQ(registry.GetValue("music.volume"), "");
    EXPECT_EQ(registry.GetValueInt("Music.Volume"), 80);
}

// Points XDG_CONFIG_HOME somewhere for one test and restores it afterwards.
class ScopedEnv
{
public:
    // Only the name pointer is kept, so it must outlive the object; the tests pass string
    // literals. The old value is held as an optional so that an unset variable is restored as
    // unset rather than as empty.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The process id keeps runs in parallel processes apart; the folder itself is not created here.
std::string FreshFolder(const char* tag)
{
    return testing::TempDir() + "settings_" + tag + "_" + std::to_string(::getpid());
}

// The folder name is split at backslashes. The config folder and each level below it are created
// with mode 0700. Returned paths join with backslashes, and NativePath turns them into slashes,
// folding the doubled separator from "\\torvex.cfg" into one. Data paths are ProgramFolder() with
// the relative name appended.
TEST(ValueStorage, UserFolderIsCreatedPrivateUnderTheConfigFolder)
{
    const std::string config = FreshFolder("config");
    ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());

    Zubo::Gamebase::ValueStorage storage;
    ASSERT_TRUE(storage.SetUpFolders("Zubo Games\\Corvanta"));
    for (const std::string& level : {config, config + "/Zubo Games", config + "/Zubo Games/Corvanta"})
    {
        struct stat st;
        ASSERT_EQ(::stat(level.c_str(), &st), 0) << level;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    EXPECT_EQ(storage.UserFolder(), config + "\\Zubo Games\\Corvanta");
    EXPECT_EQ(storage.GetUserFilePath("torvex.cfg"), config + "\\Zubo Games\\Corvanta\\torvex.cfg");
    EXPECT_EQ(storage.GetDataFilePath("data/level1.dat"), Platform::ProgramFolder() + "data/level1.dat");
    EXPECT_EQ(Platform::NativePath(storage.GetUserFilePath("\\torvex.cfg")),
              config + "/Zubo Games/Corvanta/torvex.cfg");

    // A second start finds everything in place.
    Zubo::Gamebase::ValueStorage again;
    // Running setup again on folders that already exist still succeeds.
    EXPECT_TRUE(again.SetUpFolders("Zubo Games\\Corvanta"));
}

TEST(ValueStorage, FolderThatCannotBeMadeFails)
{
    // A plain file stands where the config folder should be, so creating folders below it fails.
    const std::string blocker = FreshFolder("blocker");
    FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ScopedEnv xdg("XDG_CONFIG_HOME", blocker.c_str());

    TestSupport::LogCapture log;
    Zubo::Gamebase::ValueStorage storage;
    EXPECT_FALSE(storage.SetUpFolders("Zubo Games\\Corvanta"));
    EXPECT_TRUE(log.Contains("Win::Util::CreateSubDir  Failed to create directory"));
    // The paths are known all the same; writes into them fail later.
    EXPECT_EQ(storage.UserFolder(), blocker + "\\Zubo Games\\Corvanta");
}

TEST(ValueStorage, NoConfigFolderMeansNoUserFolder)
{
    // With both variables unset there is no base folder; setup fails and creates nothing relative
    // to the working folder. An empty name still succeeds, and DataFolder() is ProgramFolder().
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);

    Zubo::Gamebase::ValueStorage storage;
    EXPECT_FALSE(storage.SetUpFolders("Zubo Games\\Corvanta"));
    EXPECT_FALSE(Platform::IsDirectory(std::string(before) + "/Zubo Games")); // nothing in the working folder
    // Without a folder name there is nothing to create.
    EXPECT_TRUE(storage.SetUpFolders(""));
    EXPECT_EQ(storage.DataFolder(), Platform::ProgramFolder());
}

// An unbound action reads as 0 and is not reported as present. Setting an action again overwrites
// it, All() lists actions in ascending order, and Clear returns every action to 0.
TEST(KeyBindings, MissingActionReadsAsZero)
{
    Zubo::Gamebase::KeyBindings bindings;
    EXPECT_EQ(bindings.GetBinding(2), 0);
    EXPECT_FALSE(bindings.HasBinding(2));
    bindings.SetBinding(2, 200);
    bindings.SetBinding(0, 203);
    bindings.SetBinding(2, 57);
    EXPECT_EQ(bindings.GetBinding(2), 57);
    EXPECT_EQ(bindings.All().begin()->first, 0); // ascending action order
    bindings.Clear();
    EXPECT_EQ(bindings.GetBinding(0), 0);
}

} // namespace
