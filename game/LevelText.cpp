/*
 * Converts level data to and from a line-based text form. LevelToText writes the map rows, then
 * units and start points, and last a cell line for every tile value that has no character.
 * LevelFromText reads the same lines into a local LevelFileData, which replaces the caller's data
 * only when the whole text has parsed. TileCharacter and TileValue are the two directions of one
 * table and stay inverse for every value from 0 to 58. A '?' in a map row is read as 0 and relies
 * on a later cell line to restore the real value.
 */
#include "game/LevelText.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/Strings.h"

namespace Pippet2
{

namespace
{

// Written for values that TileCharacter cannot show, and accepted by the reader as a placeholder
// tile.
constexpr char kNoCharacter = '?';

// Succeeds only when std::from_chars consumes the whole word and the value fits in 32 bits, so
// "12x", "+5" and "99999999999" all fail.
bool ParseInt(std::string_view word, std::int32_t& out)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

// True when a point lies beyond the map's extent (width and height times 20) widened by
// kOutsideMargin on every side. The bounds are computed in 64 bits, so with width 40 the right
// bound is 800 plus the margin. Points read before the map line see a 0 by 0 map.
bool OutsideMargin(const LevelFileData& data, std::int32_t x, std::int32_t y)
{
    const std::int64_t right = std::int64_t{data.width} * 20 + LevelFileData::kOutsideMargin;
    const std::int64_t bottom = std::int64_t{data.height} * 20 + LevelFileData::kOutsideMargin;
    return x < -LevelFileData::kOutsideMargin || y < -LevelFileData::kOutsideMargin || x > right || y > bottom;
}

} // namespace

char TileCharacter(std::int32_t value)
{
    // Values 0 to 12 come from this string, 13 to 32 map to 'g' to 'z' and 33 to 58 to 'A' to 'Z';
    // for example, 14 gives 'h' and 35 gives 'C'.
    static constexpr char kFirst[] = ".-#1234abcdef";
    if (value >= 0 && value <= 12)
        return kFirst[value];
    if (value >= 13 && value <= 32)
        return static_cast<char>('g' + (value - 13));
    if (value >= 33 && value <= 58)
        return static_cast<char>('A' + (value - 33));
    return kNoCharacter;
}

// The inverse of TileCharacter: 'h' gives 13 + 1 = 14 and 'C' gives 33 + 2 = 35, while '?' and
// every other character give -1.
std::int32_t TileValue(char c)
{
    switch (c)
    {
    case '.':
        return 0;
    case '-':
        return 1;
    case '#':
        return 2;
    default:
        break;
    }
    if (c >= '1' && c <= '4')
        return 3 + (c - '1');
    if (c >= 'a' && c <= 'f')
        return 7 + (c - 'a');
    if (c >= 'g' && c <= 'z')
        return 13 + (c - 'g');
    if (c >= 'A' && c <= 'Z')
        return 33 + (c - 'A');
    return -1;
}

// Tiles are written row by row from index row * width + column. Cell lines are collected
// separately and appended after everything else, so on reading, the map they correct is already
// present.
std::string LevelToText(const LevelFileData& data)
{
    std::string out = "; level: the map (one character per tile), then units \"type x y p1 p2\" and start points\n";
    out += "map " + std::to_string(data.width) + " " + std::to_string(data.height) + "\n";
    std::string cells;
    for (std::int32_t row = 0; row < data.height; ++row)
    {
        for (std::int32_t column = 0; column < data.width; ++column)
        {
            const std::int32_t value = data.cells[static_cast<std::size_t>(row) * data.width + column];
            const char c = TileCharacter(value);
            out += c;
            // The map row keeps its width by using '?', and the true value goes into a cell line
            // such as "cell 3 4 99".
            if (c == kNoCharacter)
                cells += "cell " + std::to_string(column) + " " + std::to_string(row) + " " + std::to_string(value) +
                         "\n";
        }
        out += '\n';
    }
    // Each unit is one line of five numbers with no keyword, which is how the reader tells units
    // apart from the other lines.
    for (const UnitRecord& unit : data.units)
        out += std::to_string(unit.type) + " " + std::to_string(unit.x) + " " + std::to_string(unit.y) + " " +
               std::to_string(unit.parameter1) + " " + std::to_string(unit.parameter2) + "\n";
    for (const LevelPoint& point : data.extraStarts)
        out += "extra " + std::to_string(point.x) + " " + std::to_string(point.y) + "\n";
    for (const LevelPoint& point : data.flashStarts)
        out += "flash " + std::to_string(point.x) + " " + std::to_string(point.y) + "\n";
    out += cells;
    return out;
}

bool LevelFromText(std::string_view text, LevelFileData& result, std::string& error)
{
    // Parsing fills this local copy, so on any failure the caller's result is untouched.
    LevelFileData data;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    // Yields the next line without its '\n' or a trailing '\r', counting lines for error messages.
    // A last line without a newline is still returned, and text ending in '\n' yields no extra
    // empty line.
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size())
            return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        ++lineNumber;
        return true;
    };
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };

    bool haveMap = false;
    std::string_view line;
    while (nextLine(line))
    {
        const std::vector<std::string_view> words = Zubo::Strings::SplitBlanks(line);
        // Lines with no words are skipped, as are lines whose first word starts with ';'.
        if (words.empty() || words[0][0] == ';')
            continue;
        std::int32_t v[5] = {};
        if (words[0] == "map")
        {
            if (haveMap)
                return fail("a second map");
            if (words.size() != 3 || !ParseInt(words[1], v[0]) || !ParseInt(words[2], v[1]))
                return fail("expected \"map WIDTH HEIGHT\"");
            // The cell count is checked in 64 bits, so two sides within kMaxMapSide cannot
            // overflow the product before the kMaxMapCells test.
            if (v[0] < 0 || v[1] < 0 || v[0] > LevelFileData::kMaxMapSide || v[1] > LevelFileData::kMaxMapSide ||
                std::int64_t{v[0]} * v[1] > LevelFileData::kMaxMapCells)
                return fail("the map size is out of range");
            data.width = v[0];
            data.height = v[1];
            data.cells.assign(static_cast<std::size_t>(v[0]) * static_cast<std::size_t>(v[1]), 0);
            // Rows are read raw rather than split, so each must be exactly width characters long,
            // with only a '\r' stripped. A height of 0 reads no rows.
            for (std::int32_t row = 0; row < data.height; ++row)
            {
                if (!nextLine(line))
                    return fail("the map has fewer rows than its height");
                if (line.size() != static_cast<std::size_t>(data.width))
                    return fail("a map row is not as wide as the map");
                for (std::int32_t column = 0; column < data.width; ++column)
                {
                    const std::int32_t value = TileValue(line[static_cast<std::size_t>(column)]);
                    // A '?' is stored as 0 until a cell line supplies its value; any other unknown
                    // character is an error.
                    if (value < 0 && line[static_cast<std::size_t>(column)] != kNoCharacter)
                        return fail(std::string("unknown tile character '") + line[column] + "'");
                    data.cells[static_cast<std::size_t>(row) * data.width + column] = value < 0 ? 0 : value;
                }
            }
            haveMap = true;
        }
        else if (words[0] == "extra" || words[0] == "flash")
        {
            if (words.size() != 3 || !ParseInt(words[1], v[0]) || !ParseInt(words[2], v[1]))
                return fail("expected \"" + std::string(words[0]) + " X Y\"");
            // The keyword picks which list receives the point.
            auto& list = words[0] == "extra" ? data.extraStarts : data.flashStarts;
            if (list.size() >= LevelFileData::kMaxPoints)
                return fail("too many start points");
            if (OutsideMargin(data, v[0], v[1]))
                return fail("the point is far outside the map");
            list.push_back(LevelPoint{v[0], v[1]});
        }
        else if (words[0] == "cell")
        {
            // Cell lines must follow the map because they index data.cells. A cell line may
            // overwrite any tile, and the last line for a tile wins.
            if (!haveMap)
                return fail("a cell before the map");
            if (words.size() != 4 || !ParseInt(words[1], v[0]) || !ParseInt(words[2], v[1]) ||
                !ParseInt(words[3], v[2]))
                return fail("expected \"cell COLUMN ROW VALUE\"");
            if (v[0] < 0 || v[1] < 0 || v[0] >= data.width || v[1] >= data.height)
                return fail("the cell is outside the map");
            data.cells[static_cast<std::size_t>(v[1]) * data.width + v[0]] = v[2];
        }
        else
        {
            // Every other first word is read as a unit, so a misspelt keyword is reported as a
            // malformed unit.
            if (words.size() != 5)
                return fail("expected a unit \"TYPE X Y P1 P2\"");
            for (int i = 0; i < 5; ++i)
                if (!ParseInt(words[static_cast<std::size_t>(i)], v[i]))
                    return fail("a unit's values must be whole numbers");
            if (data.units.size() >= LevelFileData::kMaxUnits)
                return fail("too many units");
            if (OutsideMargin(data, v[1], v[2]))
                return fail("the unit is far outside the map");
            data.units.push_back(UnitRecord{v[0], v[1], v[2], v[3], v[4]});
        }
    }
    if (!haveMap)
        return fail("no map");
    // Reached only when every line has parsed and a map was present.
    result = std::move(data);
    return true;
}

bool LevelFromTextFile(const std::string& path, LevelFileData& data, std::string& error)
{
    // Binary mode keeps '\r' bytes, which nextLine strips. The whole file is read into one string
    // before parsing.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot be read";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return LevelFromText(text, data, error);
}

} // namespace Pippet2
