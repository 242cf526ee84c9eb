#include "services/SimpleTable.h"

#include <algorithm>

#include "io/IIOStream.h"
#include "base/TextFormat.h"

namespace Zubo::Database
{

const SimpleTable::Texts* SimpleTable::Find(int language) const
{
    const auto it = languages_.find(language);
    return it != languages_.end() ? &it->second : nullptr;
}

int SimpleTable::Count() const
{
    const Texts* texts = Find(current_);
    return texts ? static_cast<int>(texts->size()) : 0;
}

void SimpleTable::Set(int index, const std::string& text, int language)
{
    const auto it = languages_.find(Resolve(language));
    if (it == languages_.end() || index < 0)
        return;
    Texts& texts = it->second;
    const auto at = static_cast<std::size_t>(index);
    if (at < texts.size())
        texts[at] = text;
    else if (at == texts.size())
        for (auto& [id, list] : languages_)
            list.push_back(text);
}

std::string SimpleTable::Get(int index, int language) const
{
    const Texts* texts = Find(Resolve(language));
    if (texts && index >= 0 && static_cast<std::size_t>(index) < texts->size())
        return (*texts)[static_cast<std::size_t>(index)];
    return Strings::TextFormat("Invalid Index (%1%)").Arg(index).Str();
}

bool SimpleTable::IsValid(int index) const { return index >= 0 && index < Count(); }

void SimpleTable::Insert(int index, const std::string& text)
{
    const Texts* current = Find(current_);
    if (!current || index < 0 || static_cast<std::size_t>(index) > current->size())
        return;
    const auto at = static_cast<std::size_t>(index);
    for (auto& [id, list] : languages_)
    {
        // A language that fell behind gets its empty text at its end.
        const std::size_t place = std::min(at, list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), id == current_ ? text : std::string());
    }
}

void SimpleTable::Erase(int index)
{
    if (index < 0)
        return;
    const auto at = static_cast<std::size_t>(index);
    for (auto& [id, list] : languages_)
        if (at < list.size())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
}

bool SimpleTable::Load(IO::IIOStream& stream)
{
    languages_.clear();
    if (stream.ReadInt() != kVersion)
        return false;
    std::int32_t languageCount = stream.ReadInt();
    if (languageCount == 0)
        return true;
    // Each text takes at least its 4-byte length, each language its id and
    // its texts: counts the rest of the file cannot hold are cut down to
    // what it can, so a damaged count never drives an allocation or a loop.
    const std::int32_t textCount = Fit(stream, stream.ReadInt(), 4, 4);
    languageCount = Fit(stream, languageCount, 4 + 4 * static_cast<std::int64_t>(textCount));

    bool complete = true;
    for (std::int32_t l = 0; l < languageCount; ++l)
    {
        if (AtEnd(stream))
        {
            complete = false;
            break;
        }
        const int id = stream.ReadInt();
        Texts texts;
        if (stream.Remaining() >= 0) // the count was checked against the bytes left
            texts.reserve(static_cast<std::size_t>(textCount));
        for (std::int32_t t = 0; t < textCount; ++t)
        {
            if (AtEnd(stream))
            {
                complete = false;
                break;
            }
            texts.push_back(stream.ReadString());
        }
        languages_[id] = std::move(texts);
    }
    if (!languages_.empty())
        current_ = languages_.begin()->first;
    return complete;
}

bool SimpleTable::LoadEarlyFormat(IO::IIOStream& stream)
{
    languages_.clear();
    const std::int32_t count = Fit(stream, stream.ReadInt(), 8);
    Texts& texts = languages_[0];
    if (stream.Remaining() >= 0) // the count was checked against the bytes left
        texts.reserve(static_cast<std::size_t>(count));
    bool complete = true;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (AtEnd(stream))
        {
            complete = false;
            break;
        }
        texts.push_back(stream.ReadString());
        stream.ReadString(); // unused second string
    }
    current_ = 0;
    return complete;
}

bool SimpleTable::Save(IO::IIOStream& stream) const
{
    bool ok = stream.WriteInt(kVersion) == 4;
    ok = stream.WriteInt(static_cast<std::int32_t>(languages_.size())) == 4 && ok;
    // The loader reads nothing after a zero language count, so nothing more
    // may be written either: the next table would be read from here.
    if (languages_.empty())
        return ok;
    // One text count for all languages. Every language writes exactly that
    // many texts (a missing one as ""), so the file always reads back whole.
    const std::size_t textCount = languages_.begin()->second.size();
    ok = stream.WriteInt(static_cast<std::int32_t>(textCount)) == 4 && ok;
    static const std::string kNone;
    for (const auto& [id, texts] : languages_)
    {
        ok = stream.WriteInt(id) == 4 && ok;
        for (std::size_t i = 0; i < textCount; ++i)
        {
            const std::string& text = i < texts.size() ? texts[i] : kNone;
            ok = stream.WriteString(text) == 4 + text.size() && ok;
        }
    }
    return ok;
}

int SimpleTable::LanguageCount() const { return static_cast<int>(languages_.size()); }

int SimpleTable::LanguageAt(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= languages_.size())
        return 0;
    return std::next(languages_.begin(), i)->first;
}

bool SimpleTable::RenameLanguage(int oldLanguage, int newLanguage)
{
    const auto it = languages_.find(oldLanguage);
    if (it == languages_.end() || languages_.count(newLanguage) != 0)
        return false;
    Texts texts = std::move(it->second);
    languages_.erase(it);
    languages_.emplace(newLanguage, std::move(texts));
    return true;
}

bool SimpleTable::AddLanguage(int newLanguage, int source)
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

void SimpleTable::RemoveLanguage(int language) { languages_.erase(language); }

bool SimpleTable::HasLanguage(int language) const { return languages_.count(language) != 0; }

} // namespace Zubo::Database
