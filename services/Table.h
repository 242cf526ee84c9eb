#pragma once
// A text table of the text database: for every language, the texts of one
// list. Two kinds share this interface: SimpleTable addresses its texts by
// position, KeyTable by text key (and by number through the key's decimal
// text).
//
// A language argument of 0 means the table's current language. Language ids
// are plain numbers; language 0 is the one the oldest files put their texts in.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Zubo::IO
{
class IIOStream;
}

namespace Zubo::Database
{

enum TableKind : int
{
    kSimpleTable = 0,
    kKeyTable = 1,
};

class Table
{
public:
    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    virtual ~Table() = default;

    virtual int Count() const = 0;
    virtual void Set(int index, const std::string& text, int language) = 0;
    virtual std::string Get(int index, int language) const = 0;
    virtual bool IsValid(int index) const = 0;
    virtual void Insert(int index, const std::string& text) = 0;
    virtual void Erase(int index) = 0;
    // Replaces the contents by the table read from stream. False when the
    // table's data has an unknown version (the table stays empty) or ended
    // early (the table keeps what was read).
    virtual bool Load(IO::IIOStream& stream) = 0;
    // False when a write came up short.
    virtual bool Save(IO::IIOStream& stream) const = 0;
    // The language operations are the same for both kinds: each language is
    // a list of texts, kept here.
    virtual int LanguageCount() const;
    // The i-th language id in ascending order; 0 when i is out of range.
    virtual int LanguageAt(int i) const;
    // Moves the texts of oldLanguage to newLanguage when the first exists and
    // the second does not.
    virtual bool RenameLanguage(int oldLanguage, int newLanguage);
    // A new language holding a copy of source's texts, or of the smallest
    // language's texts when source does not exist; false when it exists.
    virtual bool AddLanguage(int newLanguage, int source);
    virtual void RemoveLanguage(int language);
    virtual bool HasLanguage(int language) const;
    virtual int Kind() const = 0;

    int CurrentLanguage() const { return current_; }
    void SetCurrentLanguage(int language) { current_ = language; }

    // Helpers for the loaders of damaged or truncated files.
    // count limited to 0 .. the number of items that can begin in the rest
    // of stream, when each item takes at least bytesEach bytes and reserved
    // bytes are spoken for. Streams that cannot tell their size leave count
    // as it is; their readers stop at the end flag.
    static std::int32_t Fit(const IO::IIOStream& stream, std::int32_t count, std::int64_t bytesEach,
                            std::int64_t reserved = 0);
    // True when the stream has nothing more to read.
    static bool AtEnd(const IO::IIOStream& stream);

protected:
    using Texts = std::vector<std::string>;

    int Resolve(int language) const { return language == 0 ? current_ : language; }
    // The texts of language, or null.
    const Texts* Find(int language) const;

    // The file layout both kinds share: version, language count and, when
    // there are languages, the item count, then per language its id and its
    // items. Loading empties the languages, checks the version, cuts the
    // counts down to what the rest of the stream can hold (an item takes at
    // least bytesEachItem bytes) and calls readLanguage(id, count) for each
    // language until the stream ends; readLanguage reads the items and
    // answers false when the stream ended among them. The current language
    // becomes the smallest id. Answers as Load does.
    bool LoadLayout(IO::IIOStream& stream, std::int32_t version, std::int64_t bytesEachItem,
                    const std::function<bool(int id, std::int32_t count)>& readLanguage);
    // Writes the layout; writeLanguage(texts) writes one language's items and
    // answers false when a write came up short.
    bool SaveLayout(IO::IIOStream& stream, std::int32_t version, std::size_t itemCount,
                    const std::function<bool(const Texts& texts)>& writeLanguage) const;

    std::map<int, Texts> languages_;
    int current_ = 0;
};

} // namespace Zubo::Database
