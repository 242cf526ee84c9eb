#include "services/Database.h"

#include "base/Log.h"
#include "io/AtomicFile.h"
#include "io/IIOStream.h"
#include "io/MemoryStream.h"
#include "services/KeyTable.h"
#include "services/SimpleTable.h"

namespace Zubo::Database
{

namespace
{

std::unique_ptr<Table> MakeTable(int kind)
{
    switch (kind)
    {
    case kSimpleTable:
        return std::make_unique<SimpleTable>();
    case kKeyTable:
        return std::make_unique<KeyTable>();
    default:
        return nullptr;
    }
}

} // namespace

Database::Database() = default;

Database::~Database() = default;

void Database::Clear() { tables_.clear(); }

Table* Database::GetTable(const std::string& name) const
{
    const auto it = tables_.find(name);
    return it != tables_.end() ? it->second.get() : nullptr;
}

std::vector<std::string> Database::TableNames() const
{
    std::vector<std::string> names;
    names.reserve(tables_.size());
    for (const auto& [name, table] : tables_)
        names.push_back(name);
    return names;
}

Table* Database::CreateTable(const std::string& name, int kind)
{
    std::unique_ptr<Table> table = MakeTable(kind);
    if (!table)
        return nullptr;
    Table* result = table.get();
    tables_[name] = std::move(table);
    return result;
}

void Database::SetLanguage(int language)
{
    language_ = language;
    for (auto& [name, table] : tables_)
        table->SetCurrentLanguage(language);
}

// File layout, all numbers int32 little-endian, strings as an int32 length
// and that many bytes:
//   magic 0x1234, version (compared unsigned)
//   version >= 2: the database language
//   version >= 1: table count, then the table records:
//     version >= 4: kind; kind 0 or 1 continues with the name and the table
//                   (SimpleTable or KeyTable); other kinds are just the field
//     version 3:    name and a SimpleTable
//     version 1, 2: name, entry count, per entry text and an unused string
// A name read twice keeps the table read last.
bool Database::Load(IO::IIOStream& stream)
{
    Clear();
    const std::int32_t magic = stream.ReadInt();
    if (magic != kMagic)
    {
        stream.Close();
        LogMessage("Database::Load Missing Magic Number (Read %x)", static_cast<unsigned>(magic));
        return false;
    }
    const auto version = static_cast<std::uint32_t>(stream.ReadInt());
    if (version >= 2)
        language_ = stream.ReadInt();
    if (version >= 1)
    {
        // The smallest record is a kind field (version 4) or an empty name
        // and a count (earlier versions).
        const std::int32_t count = Table::Fit(stream, stream.ReadInt(), version >= 4 ? 4 : 8);
        for (std::int32_t i = 0; i < count && !Table::AtEnd(stream); ++i)
        {
            const int kind = version >= 4 ? stream.ReadInt() : kSimpleTable;
            if (kind != kSimpleTable && kind != kKeyTable)
                continue;
            std::string name = stream.ReadString();
            Table* table = CreateTable(name, kind);
            if (version >= 3)
                table->Load(stream);
            else
                static_cast<SimpleTable*>(table)->LoadEarlyFormat(stream);
        }
    }
    stream.Close();
    return true;
}

bool Database::Save(IO::IIOStream& stream) const
{
    bool ok = stream.WriteInt(kMagic) == 4;
    ok = stream.WriteInt(kVersion) == 4 && ok;
    ok = stream.WriteInt(language_) == 4 && ok;
    ok = stream.WriteInt(static_cast<std::int32_t>(tables_.size())) == 4 && ok;
    for (const auto& [name, table] : tables_)
    {
        ok = stream.WriteInt(table->Kind()) == 4 && ok;
        ok = stream.WriteString(name) == 4 + name.size() && ok;
        ok = table->Save(stream) && ok;
    }
    return ok;
}

bool Database::SaveFile(const std::string& path) const
{
    // Built in memory first, so a failing disk never leaves half a file.
    IO::ByteBuffer data;
    IO::MemoryStream stream;
    stream.Open(&data, IO::kModeWrite);
    const bool written = Save(stream);
    stream.Close();
    if (!written)
    {
        LogMessage("Database::SaveFile Could not build %s", path.c_str());
        return false;
    }
    return IO::ReplaceFileAtomically(path, data);
}

} // namespace Zubo::Database
