/*
 * Parses the text files line by line, collecting one table's rows at a time and handing them to
 * Fill when the next @table line or the end of the file closes the table. Fill creates the
 * database table and writes English, then German, by row index or by key. Tables closed before a
 * failing line stay in the database.
 */
#include "TextSource.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "services/Database.h"
#include "services/KeyTable.h"
#include "services/SimpleTable.h"

namespace ContentGen
{

namespace
{

// Always returns at least one part and keeps empty fields, so "a\t\tb" gives a, an empty part and
// b. At npos, tab - start is large enough for substr to take the rest.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

struct Row
{
    std::string key, english, german;
};

void Fill(Zubo::Database::Database& db, const std::string& name, bool keyed, const std::vector<Row>& rows)
{
    using namespace Zubo::Database;
    Table* table = db.CreateTable(name, keyed ? kKeyTable : kSimpleTable);
    table->AddLanguage(0, -1);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // Simple tables are addressed by row index, which AddFile has already checked equals the
        // key.
        if (keyed)
            static_cast<KeyTable*>(table)->SetByKey(rows[i].key, rows[i].english, 0);
        else
            table->Set(static_cast<int>(i), rows[i].english, 0);
    }
    // German starts as a copy of English so that every row exists in it.
    table->AddLanguage(1, 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (keyed)
            static_cast<KeyTable*>(table)->SetByKey(rows[i].key, rows[i].german, 1);
        else
            table->Set(static_cast<int>(i), rows[i].german, 1);
    }
}

} // namespace

bool TextSource::IsLatin1Utf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            continue;
        // Only the two-byte forms of U+0080..U+00FF: lead byte C2 or C3.
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80)
            return false;
        // Skips the continuation byte; e.g. ü as C3 BC passes, while a three-byte form or a lone
        // continuation byte fails.
        ++i;
    }
    return true;
}

bool TextSource::AddFile(const std::string& path, Zubo::Database::Database& db, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string table;
    bool keyed = false;
    std::vector<Row> rows;
    std::set<std::string> keys;
    std::string line;
    int lineNo = 0;
    // Line numbers count every line read, comments and blank lines included, so they match an
    // editor's.
    auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line))
    {
        ++lineNo;
        // Strips the carriage return of CRLF files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        if (f[0] == "@table")
        {
            if (f.size() != 3 || f[1].empty() || (f[2] != "simple" && f[2] != "keyed"))
                return fail("expected @table<TAB>Name<TAB>simple or keyed");
            // Closing the previous table before this check lets a repeat of that same name be
            // caught, as well as names from earlier files.
            if (!table.empty())
                Fill(db, table, keyed, rows);
            if (db.GetTable(f[1]))
                return fail("table " + f[1] + " is defined twice");
            table = f[1];
            keyed = f[2] == "keyed";
            rows.clear();
            keys.clear();
            continue;
        }
        if (table.empty())
            return fail("a text before the first @table line");
        if (f.size() != 3)
            return fail("expected key<TAB>English<TAB>German");
        // keys holds the current table's keys only; it is cleared at each @table line.
        if (f[0].empty() || !keys.insert(f[0]).second)
            return fail("empty or repeated key '" + f[0] + "'");
        // E.g. the third row of a simple table must have the key 2.
        if (!keyed && f[0] != std::to_string(rows.size()))
            return fail("key '" + f[0] + "' where the simple table expects " + std::to_string(rows.size()));
        if (!IsLatin1Utf8(f[1]) || !IsLatin1Utf8(f[2]))
            return fail("text outside the Latin-1 characters or not UTF-8");
        rows.push_back({f[0], f[1], f[2]});
    }
    if (table.empty())
    {
        lineNo = 0;
        return fail("no @table line");
    }
    // Closes the last table; it is created even when it has no rows.
    Fill(db, table, keyed, rows);
    return true;
}

} // namespace ContentGen
