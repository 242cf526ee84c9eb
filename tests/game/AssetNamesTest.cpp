// The list of looked-up asset names holds every name the game looks up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "GameTestSupport.h"
#include "game/AssetNames.h"
#include "io/FileStream.h"
#include "platform/fs.h"
#include "services/Database.h"
#include "services/KeyTable.h"

namespace
{

using namespace GameTest;

// Three tests check the game's list of looked-up asset names against what the game actually uses.
// The first requires each kind and name pair to appear only once and requires the trapped image of
// each of five unit types to be listed. The second runs a scripted level for 3000 steps with a
// context that records every lookup, then checks each recorded name against the list. The third
// opens the built text database and reads every listed text in both languages.
TEST(AssetNames, EachNameOnceAndTheTrappedImages)
{
    // A set of kind and name pairs: insert returns false for a repeat, so the same name may appear
    // under different kinds but never twice under one.
    std::set<std::pair<AssetKind, std::string>> seen;
    for (const AssetName& entry : LookedUpAssetNames())
        EXPECT_TRUE(seen.insert({entry.kind, entry.name}).second) << entry.name;
    for (std::int32_t type : {kTypeAufzieh, kTypeBird, kTypeBat, kTypeThing, kTypePumpkin})
        EXPECT_TRUE(IsLookedUpAsset(AssetKind::Section, TrappedImageName(type))) << type;
    EXPECT_STREQ(TrappedImageName(kTypeNote), "");
}

TEST(AssetNames, ABusyRunLooksUpOnlyListedNames)
{
    HeadlessContext context;
    Level level(context);
    LevelFileData data = Room();
    // Row 14 cycles through four platform values by column, e.g. column 6 gets kFeldPlatform1 + 2.
    for (int column = 5; column < 35; ++column)
    {
        SetCell(data, column, 20, kFeldThin);
        SetCell(data, column, 14, kFeldPlatform1 + column % 4);
    }
    data.units = {{kTypePippet, 100, 520, 0, 0}, {kTypeAufzieh, 300, 520, 0, 0}, {kTypeBird, 500, 200, 0, 0},
                  {kTypeBat, 700, 300, 0, 0},    {kTypeThing, 400, 300, 0, 0},   {kTypePumpkin, 400, 100, 0, 0},
                  {kTypeAufzieh, 200, 520, 0, 0}};
    data.extraStarts = {{120, 500}};
    data.flashStarts = {{140, 500}};
    level.Apply(data);
    level.Start();
    RecordingRenderer renderer;
    const std::uint8_t script[] = {kFire, kRight | kFire, kJump | kFire, kLeft, kLeft | kFire, kRight, 0};
    for (int step = 0; step < 3000; ++step)
    {
        // Each script entry is held for 23 steps and the seven entries repeat every 161 steps,
        // e.g. step 50 gives 50 / 23 = 2, which is jump and fire.
        context.SetKeys(script[(step / 23) % 7]);
        level.Update(Level::kStepSeconds);
        // Drawing every fifth step still puts the drawing code's lookups into the record.
        if (step % 5 == 0)
            level.Draw(renderer);
        // While the dying timer is between 0 and 0.1 the level is applied and started again, so
        // the run goes on after the player dies.
        if (level.DyingTimer() > 0.0f && level.DyingTimer() < 0.1f)
        {
            level.Apply(data); // a new life
            level.Start();
        }
    }
    // Requiring more than 20 lookups keeps the check below from passing on a run that looked up
    // almost nothing.
    EXPECT_GT(context.LookedUp().size(), 20u);
    for (const auto& [kind, name] : context.LookedUp())
        EXPECT_TRUE(IsLookedUpAsset(kind, name)) << AssetKindName(kind) << " " << name;
}

// Every text the game reads is in the built text database, in English and
// in German.
TEST(AssetNames, EveryTextTheGameReadsInBothLanguages)
{
    Zubo::Database::Database db;
    Zubo::IO::FileStream file((Platform::ProgramFolder() + "data/texts.dat").c_str(), Zubo::IO::kModeRead);
    ASSERT_TRUE(db.Load(file)) << "the content is not built";
    for (const TextName& text : LookedUpTexts())
    {
        Zubo::Database::Table* table = db.GetTable(text.table);
        ASSERT_NE(table, nullptr) << text.table;
        ASSERT_TRUE(IsLookedUpAsset(AssetKind::TextTable, text.table)) << text.table;
        // Keyed tables are read by the text key. Other tables are read by row number, with the key
        // converted by atoi, which gives 0 for a key that is not a number.
        auto* keyed = dynamic_cast<Zubo::Database::KeyTable*>(table);
        for (int language : {0, 1})
        {
            const std::string read =
                keyed ? keyed->GetByKey(text.key, language) : table->Get(std::atoi(text.key), language);
            EXPECT_FALSE(read.empty()) << text.table << " " << text.key << " in language " << language << " ("
                                       << text.user << ")";
        }
    }
}

} // namespace
