#pragma once
// A text table addressed by text key. Every language holds one text per row;
// the key map, shared by all languages, gives each key its row. Numbers
// address the entry whose key is their decimal text (Get(7, 0) reads key "7").
#include <map>
#include <string>

#include "services/Table.h"

namespace Zubo::Database
{

class KeyTable final : public Table
{
public:
    static constexpr std::int32_t kVersion = 0x100;

    // The number of keys.
    int Count() const override;
    void Set(int index, const std::string& text, int language) override;
    // "" when the key, the language or its row is missing.
    std::string Get(int index, int language) const override;
    bool IsValid(int index) const override;
    void Insert(int index, const std::string& text) override;
    void Erase(int index) override;
    bool Load(IO::IIOStream& stream) override;
    bool Save(IO::IIOStream& stream) const override;
    int Kind() const override { return kKeyTable; }

    // A new key gets a row in every language: text in language (created when
    // missing), "" in the others. An existing key has its text in language
    // replaced when that language has its row.
    void SetByKey(const std::string& key, const std::string& text, int language);
    std::string GetByKey(const std::string& key, int language) const;
    bool HasKey(const std::string& key) const;
    // Removes the key and its row in every language; the other keys keep
    // their texts.
    void EraseByKey(const std::string& key);

private:
    std::size_t RowCount() const;

    // Key to row; the rows are the languages' texts, one list per language.
    std::map<std::string, std::size_t> keys_;
};

} // namespace Zubo::Database
