#include "services/Table.h"

#include <algorithm>

#include "io/IIOStream.h"

namespace Zubo::Database
{

std::int32_t Table::Fit(const IO::IIOStream& stream, std::int32_t count, std::int64_t bytesEach,
                        std::int64_t reserved)
{
    if (count <= 0)
        return 0;
    const std::int64_t remaining = stream.Remaining();
    if (remaining < 0)
        return count; // unknown size: the loops stop at the end flag instead
    // As many items as can begin in the bytes left; the last may be cut short.
    const std::int64_t room = std::max<std::int64_t>(remaining - reserved, 0);
    const std::int64_t each = std::max<std::int64_t>(bytesEach, 1);
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, (room + each - 1) / each));
}

bool Table::AtEnd(const IO::IIOStream& stream) { return stream.IsEOF() || stream.Remaining() == 0; }

const Table::Texts* Table::Find(int language) const
{
    const auto it = languages_.find(language);
    return it != languages_.end() ? &it->second : nullptr;
}

int Table::LanguageCount() const { return static_cast<int>(languages_.size()); }

int Table::LanguageAt(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= languages_.size())
        return 0;
    return std::next(languages_.begin(), i)->first;
}

bool Table::RenameLanguage(int oldLanguage, int newLanguage)
{
    const auto it = languages_.find(oldLanguage);
    if (it == languages_.end() || languages_.count(newLanguage) != 0)
        return false;
    Texts texts = std::move(it->second);
    languages_.erase(it);
    languages_.emplace(newLanguage, std::move(texts));
    return true;
}

bool Table::AddLanguage(int newLanguage, int source)
{
    if (languages_.count(newLanguage) != 0)
        return false;
    const Texts* from = Find(source);
    if (!from && !languages_.empty())
        from = &languages_.begin()->second;
    Texts copy = from ? *from : Texts();
    languages_.emplace(newLanguage, std::move(copy));
    return true;
}

void Table::RemoveLanguage(int language) { languages_.erase(language); }

bool Table::HasLanguage(int language) const { return languages_.count(language) != 0; }

bool Table::LoadLayout(IO::IIOStream& stream, std::int32_t version, std::int64_t bytesEachItem,
                       const std::function<bool(int id, std::int32_t count)>& readLanguage)
{
    languages_.clear();
    if (stream.ReadInt() != version)
        return false;
    std::int32_t languageCount = stream.ReadInt();
    if (languageCount == 0)
        return true;
    // Counts the rest of the file cannot hold are cut down to what it can, so
    // a damaged count never drives an allocation or a loop.
    const std::int32_t itemCount = Fit(stream, stream.ReadInt(), bytesEachItem, 4);
    languageCount = Fit(stream, languageCount, 4 + bytesEachItem * itemCount);

    bool complete = true;
    for (std::int32_t l = 0; l < languageCount && complete; ++l)
    {
        if (AtEnd(stream))
        {
            complete = false;
            break;
        }
        const int id = stream.ReadInt();
        complete = readLanguage(id, itemCount);
    }
    if (!languages_.empty())
        current_ = languages_.begin()->first;
    return complete;
}

bool Table::SaveLayout(IO::IIOStream& stream, std::int32_t version, std::size_t itemCount,
                       const std::function<bool(const Texts& texts)>& writeLanguage) const
{
    bool ok = stream.WriteInt(version) == 4;
    ok = stream.WriteInt(static_cast<std::int32_t>(languages_.size())) == 4 && ok;
    // The loader reads nothing after a zero language count, so nothing more
    // may be written either: the next table would be read from here.
    if (languages_.empty())
        return ok;
    ok = stream.WriteInt(static_cast<std::int32_t>(itemCount)) == 4 && ok;
    for (const auto& [id, texts] : languages_)
    {
        ok = stream.WriteInt(id) == 4 && ok;
        ok = writeLanguage(texts) && ok;
    }
    return ok;
}

} // namespace Zubo::Database
