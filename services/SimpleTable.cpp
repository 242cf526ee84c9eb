/*
 * Implements the position-addressed text table on the per-language lists kept by Table. Reads go
 * through Resolve and Find, so language 0 means the current one, while Set, Insert and Erase walk
 * every language so their lists move together. Load and Save reuse Table's shared layout and
 * supply only how one language's texts are read or written. LoadEarlyFormat reads the older
 * single-language layout into language 0. Every loader stops at the stream's end and answers false
 * while keeping what it read.
 */
#include "services/SimpleTable.h"

#include <algorithm>

#include "base/TextFormat.h"
#include "io/IIOStream.h"

namespace Zubo::Database
{

int SimpleTable::Count() const
{
    // Count follows current_ and ignores other languages, so when current_ names no language it is
    // 0 and IsValid rejects every index.
    const Texts* texts = Find(current_);
    return texts ? static_cast<int>(texts->size()) : 0;
}

void SimpleTable::Set(int index, const std::string& text, int language)
{
    const auto it = languages_.find(Resolve(language));
    if (it == languages_.end() || index < 0)
        return;
    Texts& texts = it->second;
    // With 3 texts, Set(3, "x", l) appends "x" to the end of every language, not only l. Set(5,
    // ...) changes nothing.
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
    // A missing language or index gives this text rather than an empty string. IsValid tells the
    // cases apart, but only for the current language.
    return Strings::TextFormat("Invalid Index (%1%)").Arg(index).Str();
}

bool SimpleTable::IsValid(int index) const { return index >= 0 && index < Count(); }

void SimpleTable::Insert(int index, const std::string& text)
{
    const Texts* current = Find(current_);
    // index may equal the current language's size, which inserts at the end. Other languages'
    // lengths are not checked here.
    if (!current || index < 0 || static_cast<std::size_t>(index) > current->size())
        return;
    const auto at = static_cast<std::size_t>(index);
    for (auto& [id, list] : languages_)
    {
        // A language that fell behind gets its empty text at its end.
        const std::size_t place = std::min(at, list.size());
        // With 3 current texts and another language of 2, Insert(3, "x") puts "x" at 3 in the
        // current language and "" at 2 in the other.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), id == current_ ? text : std::string());
    }
}

void SimpleTable::Erase(int index)
{
    if (index < 0)
        return;
    const auto at = static_cast<std::size_t>(index);
    // The current language's length is not consulted. Each list long enough loses its entry at
    // index, and shorter lists stay as they are.
    for (auto& [id, list] : languages_)
        if (at < list.size())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
}

bool SimpleTable::Load(IO::IIOStream& stream)
{
    // Each text takes at least its 4-byte length.
    return LoadLayout(stream, kVersion, 4,
                      [&](int id, std::int32_t textCount)
                      {
                          Texts texts;
                          if (stream.Remaining() >= 0) // the count was checked against the bytes left
                              texts.reserve(static_cast<std::size_t>(textCount));
                          bool complete = true;
                          for (std::int32_t t = 0; t < textCount; ++t)
                          {
                              if (AtEnd(stream))
                              {
                                  complete = false;
                                  break;
                              }
                              texts.push_back(stream.ReadString());
                          }
                          // A language cut short is still stored with the texts it has. The false
                          // answer also ends LoadLayout's loop over languages.
                          languages_[id] = std::move(texts);
                          return complete;
                      });
}

bool SimpleTable::LoadEarlyFormat(IO::IIOStream& stream)
{
    languages_.clear();
    // Each entry is two strings, each with at least a 4-byte length, hence 8 bytes per entry. For
    // example, 20 bytes left with a count of 1000 gives (20 + 7) / 8 = 3.
    const std::int32_t count = Fit(stream, stream.ReadInt(), 8);
    // Language 0 is created even when the count is 0, so the table always has its current language
    // afterwards.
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
        // Read only to move the stream past it.
        stream.ReadString(); // unused second string
    }
    current_ = 0;
    return complete;
}

bool SimpleTable::Save(IO::IIOStream& stream) const
{
    // One text count for all languages. Every language writes exactly that
    // many texts (a missing one as ""), so the file always reads back whole.
    const std::size_t textCount = languages_.empty() ? 0 : languages_.begin()->second.size();
    return SaveLayout(stream, kVersion, textCount,
                      [&](const Texts& texts)
                      {
                          static const std::string kNone;
                          bool ok = true;
                          for (std::size_t i = 0; i < textCount; ++i)
                          {
                              const std::string& text = i < texts.size() ? texts[i] : kNone;
                              // The text is written before ok is tested, so a failed write does
                              // not stop the remaining texts from being written. The length prefix
                              // adds 4 to the expected count.
                              ok = stream.WriteString(text) == 4 + text.size() && ok;
                          }
                          return ok;
                      });
}

} // namespace Zubo::Database
