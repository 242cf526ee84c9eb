/*
 * Implements a multilingual text table in which keys_ maps each key to a row index shared by every
 * language list in languages_. Numeric access turns the index into its decimal text and reuses the
 * key-based methods. Adding a key appends one row to every language, and erasing a key removes
 * that row everywhere and shifts the later rows down, so all languages stay aligned. Load rebuilds
 * the key map while it fills each language's rows, and Save writes every key with its text for
 * each language.
 */
#include "services/KeyTable.h"

#include <algorithm>

#include "base/Strings.h"
#include "io/IIOStream.h"

namespace Zubo::Database
{

int KeyTable::Count() const { return static_cast<int>(keys_.size()); }

void KeyTable::Set(int index, const std::string& text, int language)
{
    SetByKey(Strings::IntToText(index), text, language);
}

std::string KeyTable::Get(int index, int language) const { return GetByKey(Strings::IntToText(index), language); }

bool KeyTable::IsValid(int index) const { return HasKey(Strings::IntToText(index)); }

void KeyTable::Insert(int index, const std::string& text) { Set(index, text, 0); }

void KeyTable::Erase(int index) { EraseByKey(Strings::IntToText(index)); }

// The result is the length of the longest language list, or, when no language exists, one past the
// highest row any key holds. Example: keys at rows 0 and 4 with no languages give 5.
std::size_t KeyTable::RowCount() const
{
    std::size_t rows = 0;
    for (const auto& [id, list] : languages_)
        rows = std::max(rows, list.size());
    // Keys outlive their languages when every language was removed: their
    // rows stay taken.
    if (languages_.empty())
        for (const auto& [key, row] : keys_)
            rows = std::max(rows, row + 1);
    return rows;
}

void KeyTable::SetByKey(const std::string& key, const std::string& text, int language)
{
    const int id = Resolve(language);
    const auto found = keys_.find(key);
    // An existing key keeps its row. Its text is written only when that language exists and
    // already reaches the row; otherwise the call changes nothing.
    if (found != keys_.end())
    {
        const auto it = languages_.find(id);
        if (it != languages_.end() && found->second < it->second.size())
            it->second[found->second] = text;
        return;
    }
    // Row numbers are shared by all languages, so every language gets the
    // new row and none falls behind.
    const std::size_t row = RowCount();
    // The language is created before the resize, so a new language also gets every earlier row, as
    // empty text.
    languages_[id];
    for (auto& [other, rows] : languages_)
        rows.resize(row + 1);
    languages_[id][row] = text;
    keys_.emplace(key, row);
}

std::string KeyTable::GetByKey(const std::string& key, int language) const
{
    const auto found = keys_.find(key);
    const auto it = languages_.find(Resolve(language));
    if (found == keys_.end() || it == languages_.end() || found->second >= it->second.size())
        return std::string();
    return it->second[found->second];
}

bool KeyTable::HasKey(const std::string& key) const { return keys_.count(key) != 0; }

void KeyTable::EraseByKey(const std::string& key)
{
    const auto found = keys_.find(key);
    if (found == keys_.end())
        return;
    const std::size_t row = found->second;
    for (auto& [id, rows] : languages_)
        if (row < rows.size())
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
    keys_.erase(found);
    // Rows after the erased one moved down by one, so their keys follow. Example: with a at 0, b
    // at 1 and c at 2, erasing b leaves a at 0 and c at 1.
    for (auto& [other, r] : keys_)
        if (r > row)
            --r;
}

bool KeyTable::Load(IO::IIOStream& stream)
{
    keys_.clear();
    // Each key takes at least two 4-byte lengths.
    return LoadLayout(stream, kVersion, 8,
                      [&](int id, std::int32_t keyCount)
                      {
                          Texts& rows = languages_[id];
                          if (stream.Remaining() >= 0) // the count was checked against the bytes left
                              rows.reserve(rows.size() + static_cast<std::size_t>(keyCount));
                          // Saved files list the keys in ascending order in every
                          // language: the cursor follows them, so each key costs no search.
                          auto cursor = keys_.begin();
                          for (std::int32_t k = 0; k < keyCount; ++k)
                          {
                              if (AtEnd(stream))
                                  return false;
                              std::string key = stream.ReadString();
                              rows.push_back(stream.ReadString());
                              const std::size_t row = rows.size() - 1;
                              // In later languages the key is usually already at the cursor and
                              // only takes this language's row. Otherwise the key is inserted or
                              // assigned using the cursor as a hint, and the cursor moves past it.
                              if (cursor != keys_.end() && cursor->first == key)
                                  (cursor++)->second = row;
                              else
                                  cursor = std::next(keys_.insert_or_assign(cursor, std::move(key), row));
                          }
                          return true;
                      });
}

bool KeyTable::Save(IO::IIOStream& stream) const
{
    return SaveLayout(stream, kVersion, keys_.size(),
                      [&](const Texts& rows)
                      {
                          static const std::string kNone;
                          bool ok = true;
                          for (const auto& [key, row] : keys_)
                          {
                              // A language shorter than the key map writes empty text for its
                              // missing rows, so every language lists every key.
                              const std::string& text = row < rows.size() ? rows[row] : kNone;
                              // A write counts only when the four-byte length and every text byte
                              // were written. ok stays false after any short write, but the
                              // remaining keys are still written.
                              ok = stream.WriteString(key) == 4 + key.size() && ok;
                              ok = stream.WriteString(text) == 4 + text.size() && ok;
                          }
                          return ok;
                      });
}

} // namespace Zubo::Database
