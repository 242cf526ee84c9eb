#pragma once
// A text table addressed by position: per language, a list of texts. The
// languages are meant to hold the same number of texts; appending and
// inserting keep them in step.
#include <string>

#include "services/Table.h"

namespace Zubo::Database
{

class SimpleTable final : public Table
{
public:
    static constexpr std::int32_t kVersion = 1;

    // Texts in the current language; 0 when the table does not have it.
    int Count() const override;
    // Replaces the text at index in language; index equal to that language's
    // count appends text to every language.
    void Set(int index, const std::string& text, int language) override;
    // "Invalid Index (index)" for a missing language or index.
    std::string Get(int index, int language) const override;
    bool IsValid(int index) const override;
    // Inserts text at index in the current language and an empty text at the
    // same place in every other language.
    void Insert(int index, const std::string& text) override;
    // Removes the text at index in every language that has it.
    void Erase(int index) override;
    bool Load(IO::IIOStream& stream) override;
    bool Save(IO::IIOStream& stream) const override;
    int Kind() const override { return kSimpleTable; }

    // The oldest table layout: a count, then per entry two strings, the first
    // being the text (language 0), the second unused.
    bool LoadEarlyFormat(IO::IIOStream& stream);
};

} // namespace Zubo::Database
