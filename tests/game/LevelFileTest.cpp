// Level files: hostile files load safely, saving and loading round-trips, a
// failed save keeps the old file, and the map draws from the tile sections.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameTestSupport.h"
#include "game/LevelText.h"
#include "io/FileStream.h"
#include "platform/file.h"
#include "support/LogCapture.h"

namespace
{

using namespace GameTest;
namespace fs = std::filesystem;

// Appends each value's four bytes in host byte order with nothing between them, which is the raw
// int32 form the level reader is fed. For example, Ints({3, 2}) gives 8 bytes.
std::string Ints(std::initializer_list<std::int32_t> values)
{
    std::string out;
    for (std::int32_t v : values)
        out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

// Lays out one chunk as a two-byte tag, a four-byte signed length equal to the payload size, and
// then the payload. A 20-byte payload therefore gives a 26-byte chunk.
std::string Chunk(std::uint16_t tag, const std::string& payload)
{
    std::string out(reinterpret_cast<const char*>(&tag), 2);
    const auto length = static_cast<std::int32_t>(payload.size());
    out.append(reinterpret_cast<const char*>(&length), 4);
    return out + payload;
}

std::string UnitChunk(std::int32_t type, std::int32_t x, std::int32_t y)
{
    // A unit record is five int32s, 20 bytes in all: the type, x, y and two trailing zero fields.
    return Chunk(kChunkUnit, Ints({type, x, y, 0, 0}));
}

// Feeds raw bytes to Level::Load through a read-mode memory stream. In these tests the result is
// true exactly when at least one unit was loaded.
bool LoadBytes(Level& level, const std::string& bytes)
{
    Zubo::IO::MemoryStream stream;
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
    return level.Load(stream);
}

std::string Repeat(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

TEST(LevelFile, HostileFilesLoadSafely)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::int32_t width;
        std::int32_t height;
        std::size_t units;
        std::size_t extraStarts;
        const char* logged; // "" when nothing need be logged
    };
    // One valid unit well inside the map. It is placed before and after damaged chunks to show
    // where reading stopped.
    const std::string unit = UnitChunk(kTypeAufzieh, 100, 100);
    // Width and height read 40 x 30 when no map chunk is read, and 0 x 0 when a map chunk is
    // refused. For example, 2048 x 1024 passes the 4096 side limit but gives 2097152 cells, which
    // is over a million. 65536 x 65536 is 2^32, which wraps to 0 in 32-bit arithmetic. A bogus
    // length after a unit, whether near 2 GiB or negative, stops reading and loses the second
    // unit. An unknown tag is skipped by its length, so both units load. Units at x 1800 and y
    // -1000 load; 1801 and -1001 are rejected.
    const Case cases[] = {
        {"empty file", "", 40, 30, 0, 0, ""},
        {"header cut short", std::string("\x02\x00\x08", 3), 40, 30, 0, 0, ""},
        {"negative width", Chunk(kChunkMap, Ints({-1, 30})), 0, 0, 0, 0, "refused"},
        {"negative height", Chunk(kChunkMap, Ints({40, INT_MIN})), 0, 0, 0, 0, "refused"},
        {"zero height", Chunk(kChunkMap, Ints({40, 0})), 0, 0, 0, 0, "refused"},
        {"side over 4096", Chunk(kChunkMap, Ints({4097, 1})), 0, 0, 0, 0, "refused"},
        {"product over a million", Chunk(kChunkMap, Ints({2048, 1024})), 0, 0, 0, 0, "refused"},
        {"product overflowing 32 bits", Chunk(kChunkMap, Ints({65536, 65536})), 0, 0, 0, 0, "refused"},
        {"map data cut short", Chunk(kChunkMap, Ints({3, 2, 5, 6})), 3, 2, 0, 0, "holds 2 of 6 cells"},
        {"map size cut short", Chunk(kChunkMap, std::string("\x05\x00", 2)), 0, 0, 0, 0, "refused"},
        {"unit length near 2 GiB", unit + std::string("\x03\x00\xff\xff\xff\x7f", 6) + unit, 40, 30, 1, 0,
         "claims"},
        {"negative chunk length", unit + std::string("\x03\x00\xff\xff\xff\xff", 6) + unit, 40, 30, 1, 0,
         "negative length"},
        {"1001 units", Repeat(unit, 1001), 40, 30, 1000, 0, "more than 1000 units"},
        {"1001 points", Repeat(Chunk(kChunkExtraStart, Ints({10, 10})), 1001), 40, 30, 0, 1000,
         "more than 1000 start points"},
        {"unit far outside", UnitChunk(kTypeAufzieh, 1801, 100) + UnitChunk(kTypeAufzieh, 100, -1001) + unit, 40, 30,
         1, 0, "far outside"},
        {"unit just inside the margin", UnitChunk(kTypeAufzieh, 1800, -1000), 40, 30, 1, 0, ""},
        {"point far outside", Chunk(kChunkFlashStart, Ints({-5000, 0})), 40, 30, 0, 0, "far outside"},
        {"unknown chunk between units", unit + Chunk(77, "whatever") + unit, 40, 30, 2, 0, ""},
        {"unknown unit type", UnitChunk(16, 10, 10) + UnitChunk(-1, 10, 10) + unit, 40, 30, 1, 0,
         "Unit::FromType Unknown Type 16"},
        {"unit record cut short", Chunk(kChunkUnit, Ints({kTypeBat, 100})), 40, 30, 1, 0, ""},
    };
    // Each case gets a fresh context, level and log capture, so no state or logged line carries
    // over between cases.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessContext context;
        Level level(context);
        TestSupport::LogCapture log;
        // The expected return depends only on the unit count: a level that reads a map but no
        // units still reports false.
        EXPECT_EQ(LoadBytes(level, c.bytes), c.units > 0);
        EXPECT_EQ(level.Tiles().Width(), c.width);
        EXPECT_EQ(level.Tiles().Height(), c.height);
        EXPECT_EQ(level.Units().size(), c.units);
        EXPECT_EQ(level.ExtraStarts().size(), c.extraStarts);
        // On failure the last logged line is printed, so a wording mismatch is visible.
        if (*c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines().back());
        }
    }
}

TEST(LevelFile, ShortMapDataLeavesTheRestEmpty)
{
    HeadlessContext context;
    Level level(context);
    // Two whole cells and half of a third.
    ASSERT_FALSE(LoadBytes(level, Chunk(kChunkMap, Ints({3, 2, 5, 6}) + std::string("\x07\x00", 2))));
    // The 3 x 2 map needs six cells. The two whole ones read 5 and 6, while the half cell and the
    // rest stay 0. The load reports false because there are no units.
    const std::int32_t expected[] = {5, 6, 0, 0, 0, 0};
    // Cells are row-major: index i is column i % 3, row i / 3, so i = 4 is (1, 1).
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(level.Tiles().Get(i % 3, i / 3), expected[i]) << i;
}

TEST(LevelFile, SaveAndLoadReproduceTheLevel)
{
    LevelFileData data = Room();
    data.width = 3;
    data.height = 2;
    // Extreme values such as INT_MAX and INT_MIN check that cells and unit fields pass through the
    // file unchanged.
    data.cells = {0, 1, 2, INT_MAX, -7, 12};
    data.units = {{kTypePippet, 100, 520, 1, 2}, {kTypeBat, -40, 200, INT_MIN, INT_MAX}, {kTypeAufzieh, 7, 8, 0, 0}};
    data.extraStarts = {{1, 2}, {3, 4}};
    data.flashStarts = {{5, 6}};

    HeadlessContext context;
    Level first(context);
    EXPECT_TRUE(first.Apply(data));
    // The saved level has its bubble target set, yet the loaded one reports Level::kBubbleTarget.
    // The target therefore does not travel in the file.
    first.SetBubbleTarget({1, 1});
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream out;
    out.Open(&bytes, Zubo::IO::kModeWrite);
    ASSERT_TRUE(first.Save(out));

    Level second(context);
    ASSERT_TRUE(LoadBytes(second, std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length())));
    // Comparing with the applied data shows that no field was lost in the binary round trip.
    EXPECT_EQ(second.Content(), data);
    EXPECT_EQ(second.BubbleTarget(), Level::kBubbleTarget);
    // Units are placed where the file put them.
    EXPECT_EQ(second.Units()[1]->homeX, -40);

    // And the text form carries the same content both ways.
    LevelFileData fromText;
    std::string error;
    // The text form must parse back to the same data and, through FileBytes, to the same binary
    // file.
    ASSERT_TRUE(LevelFromText(LevelToText(data), fromText, error)) << error;
    EXPECT_EQ(fromText, data);
    EXPECT_EQ(FileBytes(fromText), FileBytes(data));
}

TEST(LevelFile, OnlyAMapIsALevelWithoutUnits)
{
    HeadlessContext context;
    Level level(context);
    // Room() has a solid tile at (0, 0) and, as the false result shows, no units. The map is still
    // applied even though Load reports false.
    const std::string bytes = FileBytes(Room());
    // Header and map only.
    EXPECT_FALSE(LoadBytes(level, bytes));
    EXPECT_EQ(level.Tiles().Get(0, 0), kFeldSolid);
    EXPECT_TRUE(level.Units().empty());
}

class LevelFileOnDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own folder under the test temp directory, named after the test.
        // Removing it first clears anything an earlier run left behind.
        folder_ = fs::path(testing::TempDir()) /
                  (std::string("levelfile_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / "level1.dat").string();
    }
    void TearDown() override
    {
        // -1 switches the injected write failure off, so a test that stops early cannot make later
        // saves fail.
        Platform::SetWriteFailureAfterForTesting(-1);
        fs::remove_all(folder_);
    }
    static std::string Read(const std::string& path)
    {
        // Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder_;
    std::string path_;
};

TEST_F(LevelFileOnDisk, AFileCutInsideItsLastChunkKeepsWhatCameBefore)
{
    LevelFileData data = Room();
    data.units = {{kTypePippet, 100, 520, 0, 0}, {kTypeAufzieh, 300, 520, 0, 0}};
    const std::string bytes = FileBytes(data);
    // A unit chunk built the way UnitChunk builds it is 26 bytes. Each cut of 1 to 19 bytes
    // therefore ends inside the last unit chunk, leaving at least its 6-byte header. That
    // incomplete chunk is dropped, the Pippet before it is kept, and the log says so.
    for (std::size_t cut : {1u, 10u, 19u})
    {
        SCOPED_TRACE(cut);
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - cut);
        HeadlessContext context;
        Level level(context);
        TestSupport::LogCapture log;
        EXPECT_TRUE(level.LoadFile(path_));
        ASSERT_EQ(level.Units().size(), 1u);
        EXPECT_EQ(level.Units()[0]->type, kTypePippet);
        EXPECT_TRUE(log.Contains("only"));
    }
}

TEST_F(LevelFileOnDisk, AMissingFileIsAnEmptyScreen)
{
    HeadlessContext context;
    Level level(context);
    level.Apply(Room());
    // A failed load over an applied Room() leaves an empty 40-wide map with no units, not the
    // previous room.
    EXPECT_FALSE(level.LoadFile((folder_ / "level999.dat").string()));
    EXPECT_EQ(level.Tiles().Width(), 40);
    EXPECT_EQ(level.Tiles().Get(0, 0), kFeldEmpty);
    EXPECT_TRUE(level.Units().empty());
    // The file name is built from the level number under data/.
    EXPECT_EQ(Level::FileName(1), "data/level1.dat");
    EXPECT_EQ(Level::FileName(999), "data/level999.dat");
}

TEST_F(LevelFileOnDisk, ASaveFailingAtAnyByteKeepsTheOldFile)
{
    HeadlessContext context;
    Level old(context);
    LevelFileData small;
    small.width = 2;
    small.height = 1;
    small.cells = {2, 2};
    small.units = {{kTypePippet, 0, 0, 0, 0}};
    old.Apply(small);
    // A one-unit 2 x 1 level is saved first so that there is an old file to protect.
    ASSERT_TRUE(old.SaveFile(path_));
    const std::string oldBytes = Read(path_);

    Level fresh(context);
    small.units.push_back({kTypeBat, 20, 0, 0, 0});
    fresh.Apply(small);
    const std::string newBytes = FileBytes(small);
    // allowed runs from 0 to the full size, so the write fails at every possible byte and, at the
    // full size, not at all.
    for (std::size_t allowed = 0; allowed <= newBytes.size(); ++allowed)
    {
        SCOPED_TRACE(allowed);
        TestSupport::LogCapture log;
        // The write fails after allowed bytes. The failure is switched off right after the save so
        // that the Read and the restore below are not affected.
        Platform::SetWriteFailureAfterForTesting(static_cast<std::int64_t>(allowed));
        const bool saved = fresh.SaveFile(path_);
        Platform::SetWriteFailureAfterForTesting(-1);
        EXPECT_EQ(saved, allowed == newBytes.size());
        // The file is never partial: after a success it holds all the new bytes, and otherwise it
        // holds the old bytes.
        EXPECT_EQ(Read(path_), saved ? newBytes : oldBytes);
        // After a success the old file is written back, so the next iteration again has old bytes
        // to compare against.
        if (saved)
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << oldBytes;
    }
    // A folder that does not exist.
    EXPECT_FALSE(fresh.SaveFile((folder_ / "missing" / "level1.dat").string()));
}

TEST(LevelDraw, TilesDrawFromTheirSectionsAroundTheCamera)
{
    struct Case
    {
        float cameraX;
        float cameraY;
        std::size_t drawn;
        int firstX;
        int firstY;
    };
    // A full 40 x 30 map: the 41 x 31 cells scanned include one column and
    // one row outside the map, which read as empty.
    const Case cases[] = {{0.0f, 0.0f, 40 * 30, 0, 0}, {30.9f, 50.0f, 39 * 28, -10, -10}};
    // Worked second case: the camera truncates to (30, 50). With 20-pixel tiles, the first column
    // drawn is 1 at x 20 - 30 = -10, and the first row is 2 at y 40 - 50 = -10. Scanning 41
    // columns from 1 and 31 rows from 2 covers columns 1 to 39 and rows 2 to 29 inside the map,
    // which is 39 x 28 tiles. The last column, 39, lands at 780 - 30 = 750.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cameraX);
        HeadlessContext context;
        Level level(context);
        LevelFileData data;
        std::fill(data.cells.begin(), data.cells.end(), kFeldThin);
        // Cell (0, 0) is on screen, and so looked up, only when the camera is at 0.
        data.cells[0] = INT_MAX;
        level.Apply(data);
        level.cameraX = c.cameraX;
        level.cameraY = c.cameraY;
        RecordingRenderer renderer;
        level.Draw(renderer);
        ASSERT_EQ(renderer.sections.size(), c.drawn);
        EXPECT_EQ(renderer.sections[0].x, c.firstX);
        EXPECT_EQ(renderer.sections[0].y, c.firstY);
        EXPECT_EQ(renderer.sections.back().x, 39 * 20 - static_cast<int>(c.cameraX));
        EXPECT_TRUE(context.LookedUp().contains({AssetKind::Section, "Tile.2"}));
        // v + 1 of the largest value, without overflow.
        EXPECT_EQ(context.LookedUp().contains({AssetKind::Section, "Tile.2147483648"}), c.cameraX == 0.0f);
    }
}

TEST(LevelDraw, ShadowsFollowTheSolidTiles)
{
    HeadlessContext context;
    Level level(context);
    LevelFileData data;
    SetCell(data, 5, 5, kFeldSolid);
    SetCell(data, 20, 3, 9); // an old shadow is recomputed away
    level.Apply(data);
    // ComputeShadows rewrites the values around solid tiles. Around (5, 5), the cell below gets 7,
    // the cell to the right 11 and the cell diagonally below-right 9. (20, 3) has no solid
    // neighbour, so it ends at 0.
    level.ComputeShadows();
    EXPECT_EQ(level.Tiles().Get(5, 6), 7);
    EXPECT_EQ(level.Tiles().Get(6, 5), 11);
    EXPECT_EQ(level.Tiles().Get(6, 6), 9);
    EXPECT_EQ(level.Tiles().Get(20, 3), 0);
    // An inner corner: solid above and to the left.
    LevelFileData corner;
    SetCell(corner, 5, 4, kFeldSolid);
    SetCell(corner, 4, 5, kFeldSolid);
    SetCell(corner, 10, 4, kFeldSolid);
    SetCell(corner, 9, 4, kFeldSolid);
    // Apply replaces the whole map, so the first map's shadows are gone before the corner case is
    // computed.
    level.Apply(corner);
    level.ComputeShadows();
    // (5, 5) has solid tiles both above and to the left, and gets 12. (10, 5) has a solid tile
    // above and another above-left, and gets 8.
    EXPECT_EQ(level.Tiles().Get(5, 5), 12);
    EXPECT_EQ(level.Tiles().Get(10, 5), 8);
}

} // namespace
