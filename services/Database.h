#pragma once
// The text database: named text tables, each holding its texts per language,
// read from one binary file. Game and GUI code look tables up by name and
// read texts in the current language; the setting "GUI.Language" selects that
// language for every table.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/Service.h"
#include "services/Table.h"

namespace Zubo::Database
{

class Database : public ::Zubo::Service::Service
{
public:
    static constexpr std::int32_t kMagic = 0x1234;
    // The version Save writes: every table record carries its kind.
    static constexpr std::int32_t kVersion = 4;

    Database();
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Replaces every table by those read from stream, then closes it. False
    // (logged, no tables) only when the file does not start with the magic
    // number; a file that ends early keeps what it held and counts as read.
    bool Load(IO::IIOStream& stream);
    // Writes every table in the newest file version. False when a write came
    // up short.
    bool Save(IO::IIOStream& stream) const;
    // Save into the file at path, replacing it whole or not at all.
    bool SaveFile(const std::string& path) const;

    // The table of that name (byte-wise, case-sensitive), or null.
    Table* GetTable(const std::string& name) const;
    // A new empty table of kind (kSimpleTable or kKeyTable) under name,
    // replacing any table of that name; null for another kind.
    Table* CreateTable(const std::string& name, int kind);
    int TableCount() const { return static_cast<int>(tables_.size()); }
    // Every table name in byte order.
    std::vector<std::string> TableNames() const;

    // Stores language and makes it the current language of every table.
    void SetLanguage(int language);
    int GetLanguage() const { return language_; }

    void Clear();

private:
    std::map<std::string, std::unique_ptr<Table>> tables_;
    int language_ = 0;
};

} // namespace Zubo::Database
