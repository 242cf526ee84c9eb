// Loads arbitrary bytes as a text database from a memory stream, sometimes
// behind a stream that cannot tell its size, then checks that what was loaded
// saves and reloads to the same bytes and that the tables answer every query.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "io/MemoryStream.h"
#include "services/Database.h"
#include "services/KeyTable.h"
#include "FuzzSupport.h"

namespace
{

using Zubo::Database::Database;
using Zubo::Database::KeyTable;
using Zubo::Database::Table;
using Zubo::IO::ByteBuffer;
using Zubo::IO::IIOStream;
using Zubo::IO::MemoryStream;

using Fuzz::Check;

// Passes reads through but keeps the interface's "cannot tell" answers, so
// the loaders must stop at the end flag alone.
class Unsized final : public IIOStream
{
public:
    explicit Unsized(IIOStream& inner) : inner_(inner) {}
    std::uint32_t Read(void* dst, std::uint32_t count) override
    {
        const std::uint32_t got = inner_.Read(dst, count);
        eof_ = inner_.IsEOF();
        return got;
    }

private:
    IIOStream& inner_;
};

std::string Saved(const Database& db)
{
    ByteBuffer buffer;
    MemoryStream out;
    out.Open(&buffer, Zubo::IO::kModeWrite);
    Check(db.Save(out));
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

void Query(Table& table, std::size_t inputSize)
{
    const int count = table.Count();
    Check(count >= 0 && static_cast<std::size_t>(count) <= inputSize);
    for (int i = -1; i <= count && i < 8; ++i)
    {
        table.Get(i, 0);
        table.IsValid(i);
    }
    for (int i = 0; i <= table.LanguageCount(); ++i)
        table.Get(0, table.LanguageAt(i));
    // Edits keep the table saveable: a new entry in a language of its own
    // and the removal of the first one.
    table.Set(count, "new", 0);
    if (auto* keys = dynamic_cast<KeyTable*>(&table))
        keys->SetByKey("fuzz.key", "text", -7);
    table.Insert(0, "first");
    table.Erase(1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Zubo::SetLogMask(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 0xFFFFFFFFu)
        return 0;
    MemoryStream source;
    Check(source.Open(data + 1, static_cast<std::uint32_t>(size - 1), Zubo::IO::kModeRead));
    Database db;
    if (data[0] & 1)
    {
        Unsized unsized(source);
        db.Load(unsized);
    }
    else
    {
        db.Load(source);
    }
    Check(static_cast<std::size_t>(db.TableCount()) <= size);

    // What was read saves in the newest version and reads back unchanged.
    const std::string bytes = Saved(db);
    Database again;
    MemoryStream in;
    Check(in.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead));
    Check(again.Load(in));
    Check(Saved(again) == bytes);

    for (const std::string& name : db.TableNames())
        Query(*db.GetTable(name), size);
    Saved(db);
    return 0;
}
