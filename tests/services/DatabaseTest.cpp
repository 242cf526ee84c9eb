/*
 * Checks the text database and its two table kinds by loading hand-built byte strings through a
 * MemoryStream and by saving back into a ByteBuffer. A database file is the magic 0x1234 and a
 * version, then from version 2 a language, then a table count and table records whose layout
 * depends on the version: versions 1 and 2 give a name and pairs of strings whose first is kept,
 * version 3 a name and a table body, and version 4 a kind before the name. A table body starts
 * with its own version, a language count and a text or key count, then each language's id and its
 * texts, or key and text pairs for a key table. Language 0 in Get reads the table's current
 * language.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "services/Database.h"
#include "services/KeyTable.h"
#include "services/SimpleTable.h"
#include "support/LogCapture.h"

namespace
{

using Zubo::Database::Database;
using Zubo::Database::KeyTable;
using Zubo::Database::SimpleTable;
using Zubo::Database::Table;
using Zubo::IO::MemoryStream;

// Builds file bytes field by field: ints little-endian, strings behind their
// int32 length.
struct Bytes
{
    std::string data;
    // Only the low 32 bits are written, least significant byte first: Int(0x1234) gives 34 12 00
    // 00, while Int(-5) gives FB FF FF FF and Int(0xFFFFFFFF) gives FF FF FF FF, which is how the
    // tests write negative and maximal counts.
    Bytes& Int(std::int64_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            data += static_cast<char>((u >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& Str(const std::string& s)
    {
        // The length goes in the 4-byte prefix and the bytes follow with no terminator, so Str("")
        // is four zero bytes and Str("text") is eight bytes.
        Int(static_cast<std::int64_t>(s.size()));
        data += s;
        return *this;
    }
};

bool LoadBytes(Database& db, const std::string& bytes)
{
    MemoryStream stream;
    // The stream is opened read-only over exactly bytes.size() bytes, so a cut string ends the
    // data right there.
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
    return db.Load(stream);
}

template <class T> bool LoadTable(T& table, const std::string& bytes)
{
    MemoryStream stream;
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
    return table.Load(stream);
}

std::string SaveBytes(const Database& db)
{
    Zubo::IO::ByteBuffer buffer;
    MemoryStream stream;
    stream.Open(&buffer, Zubo::IO::kModeWrite);
    // A failed save fails the calling test through this check, and whatever reached the buffer is
    // still returned.
    EXPECT_TRUE(db.Save(stream));
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

template <class T> std::string SaveTable(const T& table)
{
    Zubo::IO::ByteBuffer buffer;
    MemoryStream stream;
    stream.Open(&buffer, Zubo::IO::kModeWrite);
    EXPECT_TRUE(table.Save(stream));
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

// Texts of a table in one language, positions 0 .. Count()-1 of the current
// language.
std::vector<std::string> Texts(const Table& table, int language)
{
    std::vector<std::string> texts;
    // Positions are bounded by the current language's count even when language names another one,
    // so a longer list in that language is cut to that count.
    for (int i = 0; i < table.Count(); ++i)
        texts.push_back(table.Get(i, language));
    return texts;
}

using Strings = std::vector<std::string>;

// Languages 1 and 2, three texts each; current language 1.
void FillSimple(SimpleTable& table)
{
    // Language 2 comes first in the bytes, yet language 1 ends up current, being the smaller of
    // the two.
    EXPECT_TRUE(LoadTable(table, Bytes()
                                     .Int(1).Int(2).Int(3)
                                     .Int(2).Str("zwei").Str("drei").Str("vier")
                                     .Int(1).Str("two").Str("three").Str("four")
                                     .data));
}

TEST(Database, WrongMagicIsReportedAndLeavesNoTables)
{
    Database db;
    // A version-3 file with one table named GUI that has no languages, loaded first so that the
    // failed load below can be seen to drop it.
    ASSERT_TRUE(LoadBytes(db, Bytes().Int(0x1234).Int(3).Int(0).Int(1).Str("GUI").Int(1).Int(0).data));
    ASSERT_NE(db.GetTable("GUI"), nullptr);

    TestSupport::LogCapture log;
    // The bad magic is logged in hex and leaves no tables behind, not even the GUI table held
    // before; an empty input is reported as a magic of 0 in the same way.
    EXPECT_FALSE(LoadBytes(db, Bytes().Int(0xBEEF).Int(4).data));
    EXPECT_TRUE(log.Contains("Database::Load Missing Magic Number (Read beef)"));
    EXPECT_EQ(db.TableCount(), 0);
    EXPECT_FALSE(LoadBytes(db, ""));
    EXPECT_TRUE(log.Contains("Database::Load Missing Magic Number (Read 0)"));
}

TEST(Database, VersionOneEntriesKeepTheirFirstString)
{
    Database db;
    // Version 1 with one table of two entries; each entry is a pair of strings, and only the first
    // of each pair becomes a text in language 0.
    ASSERT_TRUE(LoadBytes(db, Bytes()
                                  .Int(0x1234).Int(1).Int(1)
                                  .Str("GUI").Int(2).Str("Start").Str("unused").Str("Quit").Str("unused too")
                                  .data));
    Table* table = db.GetTable("GUI");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Kind(), Zubo::Database::kSimpleTable);
    EXPECT_EQ(table->LanguageCount(), 1);
    EXPECT_TRUE(table->HasLanguage(0));
    EXPECT_EQ(Texts(*table, 0), (Strings{"Start", "Quit"}));
    EXPECT_EQ(db.GetLanguage(), 0); // no language field before version 2
}

TEST(Database, EachVersionReadsItsOwnLayout)
{
    Database db;
    // Version 0: nothing after the version.
    EXPECT_TRUE(LoadBytes(db, Bytes().Int(0x1234).Int(0).Int(7).data));
    EXPECT_EQ(db.TableCount(), 0);
    EXPECT_EQ(db.GetLanguage(), 0);

    // Version 2: a language, then early-format tables.
    ASSERT_TRUE(LoadBytes(db, Bytes().Int(0x1234).Int(2).Int(5).Int(1).Str("T").Int(1).Str("a").Str("b").data));
    EXPECT_EQ(db.GetLanguage(), 5);
    EXPECT_EQ(Texts(*db.GetTable("T"), 0), (Strings{"a"}));

    // Version 3: names and current-format simple tables.
    ASSERT_TRUE(LoadBytes(
        db, Bytes().Int(0x1234).Int(3).Int(2).Int(1).Str("T").Int(1).Int(1).Int(1).Int(9).Str("neun").data));
    EXPECT_EQ(db.GetLanguage(), 2);
    EXPECT_EQ(db.GetTable("T")->CurrentLanguage(), 9); // the table's own choice, not the database's
    EXPECT_EQ(Texts(*db.GetTable("T"), 0), (Strings{"neun"}));
}

TEST(Database, VersionFourRecordsCarryTheirKind)
{
    // Version 4 with database language 1 and five records, each a kind (0 simple, 1 key), a name
    // and a body; the key body is version 0x100, one language, one key, then language 4 with key
    // "7" and text "sieben".
    const std::string bytes = Bytes()
                                  .Int(0x1234).Int(4).Int(1).Int(5)
                                  .Int(0).Str("Menu").Int(1).Int(2).Int(1).Int(3).Str("drei").Int(1).Str("three")
                                  .Int(7) // unknown kind: counts as a record, nothing more
                                  .Int(1).Str("Keys").Int(0x100).Int(1).Int(1).Int(4).Str("7").Str("sieben")
                                  .Int(0).Str("Menu").Int(1).Int(1).Int(1).Int(1).Str("second")
                                  .Int(0).Str("Empty").Int(1).Int(0)
                                  .Int(0).Str("Beyond").Int(1).Int(0) // past the table count
                                  .data;
    Database db;
    ASSERT_TRUE(LoadBytes(db, bytes));
    // Names come back in byte order and each only once: the two Menu records give one table, kind
    // 7 reads no name, and Beyond lies after the fifth record so it is never read.
    EXPECT_EQ(db.TableNames(), (std::vector<std::string>{"Empty", "Keys", "Menu"}));

    // The duplicate name keeps the table read last.
    Table* menu = db.GetTable("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(*menu, 0), (Strings{"second"}));

    Table* keys = db.GetTable("Keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Kind(), Zubo::Database::kKeyTable);
    // A number looks up its decimal key; a missing key gives an empty string, not an error text.
    EXPECT_EQ(keys->Get(7, 0), "sieben");
    EXPECT_EQ(keys->Get(8, 0), "");
    EXPECT_EQ(db.GetTable("Empty")->LanguageCount(), 0);
    EXPECT_EQ(db.GetTable("Beyond"), nullptr);
}

TEST(Database, SimpleTableStartsInItsSmallestLanguage)
{
    Database db;
    // One simple table listing languages 3 then 1; the smaller one, 1, becomes current.
    ASSERT_TRUE(LoadBytes(db, Bytes()
                                  .Int(0x1234).Int(4).Int(0).Int(1)
                                  .Int(0).Str("GUI").Int(1).Int(2).Int(1).Int(3).Str("drei").Int(1).Str("eins")
                                  .data));
    Table* table = db.GetTable("GUI");
    EXPECT_EQ(table->CurrentLanguage(), 1);
    EXPECT_EQ(table->Get(0, 0), "eins");
    EXPECT_EQ(table->Get(0, 3), "drei");

    // Setting the database language changes what language 0 reads in the table, here from "eins"
    // to "drei".
    db.SetLanguage(3);
    EXPECT_EQ(db.GetLanguage(), 3);
    EXPECT_EQ(table->Get(0, 0), "drei");
}

TEST(Database, VersionIsComparedUnsigned)
{
    // 0xFFFFFFFF is above every known version: language, kinds and all.
    Database db;
    // Read as signed, the version would be -1 and fall below every layout; read unsigned it takes
    // the version-4 path: language 2, then one record of kind 0 named T whose body is version 1
    // with no languages.
    ASSERT_TRUE(LoadBytes(db, Bytes().Int(0x1234).Int(0xFFFFFFFF).Int(2).Int(1).Int(0).Str("T").Int(1).Int(0).data));
    EXPECT_EQ(db.GetLanguage(), 2);
    EXPECT_NE(db.GetTable("T"), nullptr);
}

TEST(Database, UnknownTableVersionLeavesTheTableEmpty)
{
    SimpleTable simple;
    FillSimple(simple);
    // A simple-table version of 2 and a key-table version of 0x101 are refused: Load returns false
    // and the table is left empty, even the one filled beforehand.
    EXPECT_FALSE(LoadTable(simple, Bytes().Int(2).Int(1).Int(1).Int(1).Str("x").data));
    EXPECT_EQ(simple.LanguageCount(), 0);
    KeyTable keys;
    EXPECT_FALSE(LoadTable(keys, Bytes().Int(0x101).Int(1).Int(1).Int(1).Str("k").Str("x").data));
    EXPECT_EQ(keys.LanguageCount(), 0);
    EXPECT_EQ(keys.Count(), 0);
}

// A database of both kinds in two languages.
void FillDatabase(Database& db)
{
    // Language 1 is added to an empty table and three texts are appended at the count; language 2
    // then starts as a copy of language 1, and positions 0 and 2 are replaced, giving Los,
    // Options, Ende.
    Table* simple = db.CreateTable("GUI", Zubo::Database::kSimpleTable);
    simple->AddLanguage(1, 0);
    simple->SetCurrentLanguage(1);
    for (const char* text : {"Start", "Options", "Quit"})
        simple->Set(simple->Count(), text, 0);
    simple->AddLanguage(2, 1);
    simple->Set(0, "Los", 2);
    simple->Set(2, "Ende", 2);

    auto* keys = static_cast<KeyTable*>(db.CreateTable("Captions", Zubo::Database::kKeyTable));
    keys->SetByKey("Title", "Corvanta", 1);
    keys->SetByKey("Back", "Back", 1);
    keys->SetByKey("Back", "Zurück", 2);     // existing key, new language: nothing stored
    keys->SetByKey("Volume", "Lautstärke", 2); // new key: a row in every language
    keys->SetCurrentLanguage(1);
    db.SetLanguage(2);
}

TEST(Database, SaveThenLoadKeepsEveryTableAndLanguage)
{
    Database original;
    FillDatabase(original);
    const std::string bytes = SaveBytes(original);

    Database db;
    ASSERT_TRUE(LoadBytes(db, bytes));
    EXPECT_EQ(db.GetLanguage(), 2);
    ASSERT_EQ(db.TableCount(), 2);

    Table* simple = db.GetTable("GUI");
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->Kind(), Zubo::Database::kSimpleTable);
    EXPECT_EQ(simple->CurrentLanguage(), 1);
    EXPECT_EQ(Texts(*simple, 1), (Strings{"Start", "Options", "Quit"}));
    EXPECT_EQ(Texts(*simple, 2), (Strings{"Los", "Options", "Ende"}));

    auto* keys = dynamic_cast<KeyTable*>(db.GetTable("Captions"));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Count(), 3);
    EXPECT_EQ(keys->LanguageCount(), 2);
    EXPECT_EQ(keys->GetByKey("Title", 1), "Corvanta");
    EXPECT_EQ(keys->GetByKey("Back", 1), "Back");
    EXPECT_EQ(keys->GetByKey("Back", 2), "");
    EXPECT_EQ(keys->GetByKey("Volume", 2), "Lautstärke");
    EXPECT_EQ(keys->GetByKey("Volume", 1), "");
    EXPECT_EQ(keys->GetByKey("Title", 2), "");

    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(SaveBytes(db), bytes);
}

TEST(Database, SaveFileReplacesTheFileWhole)
{
    const std::string path = testing::TempDir() + "textdb_" + std::to_string(::getpid()) + ".dat";
    Database original;
    FillDatabase(original);
    ASSERT_TRUE(original.SaveFile(path));
    // The second save writes over the file left by the first, and the loaded result must still
    // match the original's bytes.
    ASSERT_TRUE(original.SaveFile(path)); // over an existing file

    Zubo::IO::FileStream file(path.c_str(), Zubo::IO::kModeRead);
    ASSERT_TRUE(file.IsOpen());
    Database db;
    ASSERT_TRUE(db.Load(file));
    EXPECT_FALSE(file.IsOpen()); // Load closes the stream
    // Comparing two saves, rather than fixed bytes, checks the round trip without depending on the
    // exact layout.
    EXPECT_EQ(SaveBytes(db), SaveBytes(original));
    ::unlink(path.c_str());
}

TEST(Database, TableWithoutLanguagesDoesNotShiftTheNextOne)
{
    Database original;
    // A simple table and a key table with no languages come before a key table with one key, so a
    // wrong number of fields for an empty body would surface as a misread C.
    original.CreateTable("A", Zubo::Database::kSimpleTable);
    original.CreateTable("B", Zubo::Database::kKeyTable);
    static_cast<KeyTable*>(original.CreateTable("C", Zubo::Database::kKeyTable))->SetByKey("k", "v", 1);

    Database db;
    ASSERT_TRUE(LoadBytes(db, SaveBytes(original)));
    ASSERT_EQ(db.TableCount(), 3);
    EXPECT_EQ(db.GetTable("A")->LanguageCount(), 0);
    EXPECT_EQ(db.GetTable("B")->Kind(), Zubo::Database::kKeyTable);
    EXPECT_EQ(static_cast<KeyTable*>(db.GetTable("C"))->GetByKey("k", 1), "v");
}

TEST(Database, TruncatedFileKeepsWhatItHeldAndLoads)
{
    Database original;
    FillDatabase(original);
    const std::string whole = SaveBytes(original);
    // Every prefix, from the bare magic up to one byte short of the whole file, must load without
    // failing.
    for (std::size_t size = 4; size < whole.size(); ++size)
    {
        Database db;
        EXPECT_TRUE(LoadBytes(db, whole.substr(0, size))) << size;
        // Whatever arrived is readable; nothing past the end was invented.
        EXPECT_LE(db.TableCount(), 2);
        if (Table* gui = db.GetTable("GUI"))
        {
            for (int i = 0; i < gui->Count(); ++i)
                EXPECT_LE(gui->Get(i, 1).size(), 7u);
        }
    }

    // Cut inside the last text of a table: the texts before it are whole.
    const std::string simple = Bytes().Int(0x1234).Int(3).Int(0).Int(1).Str("T")
                                   .Int(1).Int(1).Int(3).Int(1).Str("one").Str("two").Str("three").data;
    Database db;
    // Dropping the last 3 bytes leaves two of the five bytes of "three", and they are kept as the
    // text "th".
    ASSERT_TRUE(LoadBytes(db, simple.substr(0, simple.size() - 3)));
    Table* table = db.GetTable("T");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Get(0, 0), "one");
    EXPECT_EQ(table->Get(1, 0), "two");
    EXPECT_EQ(table->Get(2, 0), "th");
}

TEST(Database, HugeCountsStopAtTheEndOfTheData)
{
    constexpr std::int64_t kHuge = 0x7FFFFFFF;
    const std::string head = Bytes().Int(0x1234).Int(4).Int(0).Int(1).Int(0).Str("T").data;
    const std::string keyHead = Bytes().Int(0x1234).Int(4).Int(0).Int(1).Int(1).Str("K").data;
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"tables", Bytes().Int(0x1234).Int(4).Int(0).Int(kHuge).Int(0).Str("T").Int(1).Int(0).data},
        {"texts", head + Bytes().Int(1).Int(1).Int(kHuge).Int(1).Str("a").Str("b").data},
        {"languages", head + Bytes().Int(1).Int(kHuge).Int(1).Int(1).Str("a").data},
        {"both", head + Bytes().Int(1).Int(kHuge).Int(kHuge).Int(1).data},
        {"negative", head + Bytes().Int(1).Int(-5).Int(-5).Int(1).data},
        {"early entries", Bytes().Int(0x1234).Int(1).Int(1).Str("T").Int(kHuge).Str("a").Str("b").data},
        {"keys", keyHead + Bytes().Int(0x100).Int(1).Int(kHuge).Int(1).Str("k").Str("v").data},
        {"key languages", keyHead + Bytes().Int(0x100).Int(kHuge).Int(1).Int(1).Str("k").Str("v").data},
        {"string length", head + Bytes().Int(1).Int(1).Int(1).Int(1).Int(kHuge).data + "abc"},
    };
    for (const Case& c : cases)
    {
        Database db;
        EXPECT_TRUE(LoadBytes(db, c.bytes)) << c.what;
        EXPECT_LE(db.TableCount(), 1) << c.what;
    }

    // 0x7FFFFFFF texts in 40 bytes: the table holds the one text there is.
    const std::string forty =
        Bytes().Int(0x1234).Int(2).Int(0).Int(1).Str("").Int(kHuge).Str("text").Str("more").data;
    // Magic, version, language, table count, the empty name and the entry count take 4 bytes each,
    // then "text" and "more" take 8 each, giving 40.
    ASSERT_EQ(forty.size(), 40u);
    Database db;
    ASSERT_TRUE(LoadBytes(db, forty));
    EXPECT_EQ(Texts(*db.GetTable(""), 0), (Strings{"text"}));
}

TEST(SimpleTable, GetOutsideTheTextsNamesTheIndex)
{
    SimpleTable table;
    FillSimple(table);
    // Out-of-range positions and missing languages both yield "Invalid Index (n)", where n is the
    // position and not the language.
    EXPECT_EQ(table.Get(5, 0), "Invalid Index (5)");
    EXPECT_EQ(table.Get(-1, 0), "Invalid Index (-1)");
    EXPECT_EQ(table.Get(0, 9), "Invalid Index (0)"); // missing language
    EXPECT_EQ(table.Get(2, 0), "four");
    EXPECT_TRUE(table.IsValid(2));
    EXPECT_FALSE(table.IsValid(3));
    EXPECT_FALSE(table.IsValid(-1));
}

TEST(SimpleTable, SetReplacesOrAppendsToEveryLanguage)
{
    SimpleTable table;
    FillSimple(table);
    // Position 1 changes only in language 2; position 3 equals the count, so the text is appended
    // to both languages alike; 9 lies past the count and language 7 does not exist, so both calls
    // are dropped.
    table.Set(1, "drei!", 2);
    table.Set(3, "five", 0); // at the count: appended everywhere
    table.Set(9, "never", 0);
    table.Set(0, "never", 7);
    EXPECT_EQ(Texts(table, 1), (Strings{"two", "three", "four", "five"}));
    EXPECT_EQ(Texts(table, 2), (Strings{"zwei", "drei!", "vier", "five"}));
    EXPECT_EQ(table.LanguageCount(), 2);
}

TEST(SimpleTable, InsertAndEraseKeepLanguagesInStep)
{
    SimpleTable table;
    FillSimple(table);
    // Insert writes into the current language and puts an empty text at the same position in every
    // other language.
    table.Insert(0, "one");
    EXPECT_EQ(Texts(table, 1), (Strings{"one", "two", "three", "four"}));
    EXPECT_EQ(Texts(table, 2), (Strings{"", "zwei", "drei", "vier"}));
    table.Insert(4, "five"); // at the end
    // After appending at 4 the count is 5, so position 9 lies past it and is ignored.
    table.Insert(9, "never");
    EXPECT_EQ(table.Get(4, 2), "");
    EXPECT_EQ(table.Count(), 5);

    // Erase removes the position from every language; -1 and 9 are outside the range and change
    // nothing.
    table.Erase(1);
    table.Erase(-1);
    table.Erase(9);
    EXPECT_EQ(Texts(table, 1), (Strings{"one", "three", "four", "five"}));
    EXPECT_EQ(Texts(table, 2), (Strings{"", "drei", "vier", ""}));

    SimpleTable empty;
    empty.Insert(0, "x"); // no current language: nothing to insert into
    EXPECT_EQ(empty.LanguageCount(), 0);
}

TEST(SimpleTable, SaveWritesOneCountForEveryLanguage)
{
    // A file whose second language was cut short: saving it again writes the
    // same number of texts for both, so the result reads back whole.
    SimpleTable table;
    // Two languages of two texts each, but language 2 ends after "x"; the result of this load is
    // not checked.
    LoadTable(table, Bytes().Int(1).Int(2).Int(2).Int(1).Str("a").Str("b").Int(2).Str("x").data);
    EXPECT_EQ(table.Get(1, 2), "Invalid Index (1)");

    SimpleTable again;
    ASSERT_TRUE(LoadTable(again, SaveTable(table)));
    EXPECT_EQ(Texts(again, 1), (Strings{"a", "b"}));
    EXPECT_EQ(Texts(again, 2), (Strings{"x", ""}));
}

TEST(KeyTable, NumbersAddressTheirDecimalKey)
{
    KeyTable table;
    // The number is stored under the key "7", and language 1, absent until now, is created by this
    // call.
    table.Set(7, "seven", 1);
    table.SetCurrentLanguage(1);
    // Insert works in the current language, which is why SetCurrentLanguage comes first.
    table.Insert(12, "twelve");
    EXPECT_EQ(table.Get(7, 0), "seven");
    EXPECT_EQ(table.GetByKey("12", 1), "twelve");
    EXPECT_EQ(table.Get(8, 0), "");
    // A missing language gives an empty string, where a simple table would give an Invalid Index
    // text.
    EXPECT_EQ(table.Get(7, 5), "");
    EXPECT_TRUE(table.IsValid(7));
    EXPECT_FALSE(table.IsValid(8));
    EXPECT_EQ(table.Count(), 2);
    table.Erase(7);
    EXPECT_FALSE(table.IsValid(7));
    EXPECT_EQ(table.Get(12, 0), "twelve");
}

TEST(KeyTable, ErasingAKeyKeepsTheOthersTexts)
{
    KeyTable table;
    ASSERT_TRUE(LoadTable(table, Bytes()
                                     .Int(0x100).Int(2).Int(3)
                                     .Int(2).Str("1").Str("eins").Str("2").Str("zwei").Str("3").Str("drei")
                                     .Int(1).Str("1").Str("one").Str("2").Str("two").Str("3").Str("three")
                                     .data));
    EXPECT_EQ(table.CurrentLanguage(), 1);
    // Erasing key "2" removes it from both languages and leaves "1" and "3" with their texts.
    table.Erase(2);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Get(1, 0), "one");
    EXPECT_EQ(table.Get(3, 0), "three");
    EXPECT_EQ(table.Get(3, 2), "drei");
    EXPECT_EQ(table.Get(2, 0), "");

    // A key added afterwards gets a row of its own, not one of the others'.
    table.Set(4, "four", 1);
    EXPECT_EQ(table.Get(3, 0), "three");
    EXPECT_EQ(table.Get(4, 0), "four");
    EXPECT_EQ(table.Get(4, 2), "");
}

TEST(KeyTable, NewKeyGetsARowInEveryLanguage)
{
    // Language 3 lists one key less than language 1 (a damaged file).
    KeyTable table;
    // Language 3 has one pair where two are due, so the data runs out; the result of this load is
    // not checked.
    LoadTable(table, Bytes()
                         .Int(0x100).Int(2).Int(2)
                         .Int(1).Str("a").Str("A").Str("b").Str("B")
                         .Int(3).Str("a").Str("drei-a")
                         .data);
    EXPECT_EQ(table.GetByKey("b", 3), "");
    table.SetByKey("b", "never", 3); // its row is missing there: nothing stored
    EXPECT_EQ(table.GetByKey("b", 3), "");

    // A new key gets a row in every language but holds its text only in the one named; language 5
    // is created on the way.
    table.SetByKey("c", "drei-c", 3);
    table.SetByKey("d", "D", 1);
    table.SetByKey("e", "fünf", 5); // a new language too
    EXPECT_EQ(table.GetByKey("c", 3), "drei-c");
    EXPECT_EQ(table.GetByKey("c", 1), "");
    EXPECT_EQ(table.GetByKey("d", 1), "D");
    EXPECT_EQ(table.GetByKey("d", 3), "");
    EXPECT_EQ(table.GetByKey("e", 5), "fünf");
    EXPECT_EQ(table.GetByKey("a", 5), "");
    EXPECT_EQ(table.GetByKey("b", 1), "B");

    // Saving writes every key in every language, "" where a row was missing.
    KeyTable again;
    // The saved table holds 5 keys in the 3 languages 1, 3 and 5.
    ASSERT_TRUE(LoadTable(again, SaveTable(table)));
    EXPECT_EQ(again.Count(), 5);
    EXPECT_EQ(again.LanguageCount(), 3);
    EXPECT_EQ(again.GetByKey("a", 3), "drei-a");
    EXPECT_EQ(again.GetByKey("b", 3), "");
    EXPECT_EQ(again.GetByKey("c", 3), "drei-c");
    EXPECT_EQ(again.GetByKey("e", 5), "fünf");
    EXPECT_EQ(again.GetByKey("d", 1), "D");
}

// Language management is the same for both kinds.
template <class T> class LanguagesTest : public testing::Test
{
};
using TableKinds = testing::Types<SimpleTable, KeyTable>;
TYPED_TEST_SUITE(LanguagesTest, TableKinds);

TYPED_TEST(LanguagesTest, AddRenameRemove)
{
    TypeParam table;
    // Source language 1 does not exist, and an empty table has no texts to copy anyway.
    EXPECT_TRUE(table.AddLanguage(4, 1)); // empty table: no texts
    table.SetCurrentLanguage(4);
    // Position 0 equals the empty table's count, so the text is appended.
    table.Set(0, "vier", 4);
    EXPECT_EQ(table.Get(0, 0), "vier");

    EXPECT_FALSE(table.AddLanguage(4, 0));
    // Source 9 is missing, so the smallest existing language, 4, is copied.
    EXPECT_TRUE(table.AddLanguage(2, 9)); // missing source: the smallest language
    EXPECT_EQ(table.Get(0, 2), "vier");
    table.Set(0, "zwei", 2);
    EXPECT_TRUE(table.AddLanguage(3, 4));
    EXPECT_EQ(table.Get(0, 3), "vier");
    // By now the smallest language is 2, so language 1 starts out with "zwei".
    EXPECT_TRUE(table.AddLanguage(1, 9));
    EXPECT_EQ(table.Get(0, 1), "zwei");

    EXPECT_EQ(table.LanguageCount(), 4);
    // LanguageAt gives ids in ascending order, here 1, 2, 3, 4, and 0 outside that range.
    EXPECT_EQ(table.LanguageAt(0), 1);
    EXPECT_EQ(table.LanguageAt(3), 4);
    EXPECT_EQ(table.LanguageAt(4), 0);
    EXPECT_EQ(table.LanguageAt(-1), 0);

    // Renaming fails when the old id is missing or the new one is already taken.
    EXPECT_FALSE(table.RenameLanguage(9, 8));
    EXPECT_FALSE(table.RenameLanguage(2, 3));
    EXPECT_TRUE(table.RenameLanguage(2, 8));
    EXPECT_FALSE(table.HasLanguage(2));
    EXPECT_EQ(table.Get(0, 8), "zwei");

    // Removing a language that is already gone changes nothing; the other three remain.
    table.RemoveLanguage(8);
    table.RemoveLanguage(8);
    EXPECT_FALSE(table.HasLanguage(8));
    EXPECT_EQ(table.LanguageCount(), 3);
    EXPECT_EQ(table.Get(0, 4), "vier");
}

} // namespace
