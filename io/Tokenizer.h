#pragma once
// Splits a line of text into tokens: identifiers, integer and floating-point
// numbers, quoted strings, comments, line breaks and registered symbols.
// The console takes its commands apart with one of these.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zubo
{

class CToken
{
public:
    enum Type : std::int32_t
    {
        Identifier = 1, // an identifier that is no registered symbol
        Integer = 2,    // decimal digits
        Float = 3,      // digits with at least one point
        String = 4,     // text between quotation marks, escapes resolved
        Error = 5,      // a string broken by a line break, or a stray character
        LineBreak = 6,  // text is a single line feed
        Comment = 7,    // the whole comment with its delimiters
        FirstSymbol = 8 // registered symbols have their id as type
    };

    CToken() = default;
    CToken(std::int32_t type, std::string text) : type_(type), text_(std::move(text)) {}
    virtual ~CToken() = default;
    CToken(const CToken&) = default;
    CToken& operator=(const CToken&) = default;
    CToken(CToken&&) noexcept = default;
    CToken& operator=(CToken&&) noexcept = default;

    std::int32_t GetType() const { return type_; }
    const std::string& GetText() const { return text_; }
    // Value of an Integer token; saturates at the 64-bit limit.
    std::int64_t GetInt() const { return int_; }
    // Value of a Float token.
    double GetFloat() const { return float_; }

    void SetInt(std::int64_t value) { int_ = value; }
    void SetFloat(double value) { float_ = value; }

private:
    std::int32_t type_ = 0;
    std::string text_;
    std::int64_t int_ = 0;
    double float_ = 0.0;
};

class CSymbol
{
public:
    CSymbol() = default;
    CSymbol(std::string name, std::int32_t id) : name_(std::move(name)), id_(id) {}
    virtual ~CSymbol() = default;
    CSymbol(const CSymbol&) = default;
    CSymbol& operator=(const CSymbol&) = default;

    const std::string& GetName() const { return name_; }
    std::int32_t GetId() const { return id_; }
    std::int32_t GetUseCount() const { return useCount_; }
    void AddUse() { ++useCount_; }

private:
    std::string name_;
    std::int32_t id_ = 0;
    std::int32_t useCount_ = 1;
};

class CTokenizer
{
public:
    // A new tokenizer knows the default symbols "(" 8 to "!" 27.
    explicit CTokenizer(bool escapes = false);
    virtual ~CTokenizer();
    CTokenizer(const CTokenizer&) = delete;
    CTokenizer& operator=(const CTokenizer&) = delete;

    // Registers a symbol with the next free id (highest id + 1). A known
    // symbol only gains a use and keeps its id. An empty name is refused: 0.
    virtual std::int32_t AddSymbol(const std::string& symbol);
    // Empties tokens and fills it with the tokens of text.
    virtual void Tokenize(std::vector<CToken>& tokens, std::string_view text);
    virtual void RemoveLineBreaks(std::vector<CToken>& tokens);
    virtual void RemoveComments(std::vector<CToken>& tokens);
    // Registers a symbol with the given id; a known symbol keeps its own id.
    virtual std::int32_t AddSymbol(std::int32_t id, const std::string& symbol);
    // Registers "(" 8 ... "!" 27 when no symbol is known yet.
    virtual void AddDefaultSymbols();

    // Backslash escapes in quoted strings: \" \\ \n \r \t.
    void SetEscapes(bool on) { escapes_ = on; }
    bool GetEscapes() const { return escapes_; }
    // The symbol of that name, or null.
    const CSymbol* FindSymbol(const std::string& name) const;

private:
    std::map<std::string, CSymbol, std::less<>> symbols_;
    bool escapes_;
};

} // namespace Zubo
