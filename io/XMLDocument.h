#pragma once
// Reads an XML file into a tree of XMLElement nodes. The reader is small and
// lenient: it knows the five predefined entities, CDATA sections, comments
// and declarations, and xs:include, which pulls in the elements of another
// file. Names keep their prefix; there is no validation. Problems are logged
// and make the load fail.
//
// After a successful load the root's children are one nameless element per
// comment or "<!...>" declaration (and the elements brought in by each
// xs:include, where it was met), then the file's top-level element.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "io/XMLElement.h"

namespace Zubo::IO
{
class IIOStream;
}

namespace Zubo::Strings
{

class XMLDocument
{
public:
    static constexpr std::size_t kMaxInputSize = std::size_t{64} << 20; // bytes
    static constexpr int kMaxDepth = 1000;                              // element nesting
    static constexpr int kMaxIncludeDepth = 16;                         // files including files

    XMLDocument();
    virtual ~XMLDocument();
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    // Opens the file for reading and loads it. A file that cannot be opened
    // fails without a message.
    bool LoadFile(const std::string& path);
    // Clears the document, reads the whole stream, closes it and parses it.
    bool Load(IO::IIOStream& stream);
    // Clears the document and parses the bytes: UTF-16LE when they start
    // with its byte-order mark, else 8-bit text as it stands.
    bool Parse(std::string_view bytes);

    // The first element in document order below the root with that name.
    XMLElement* FindElement(std::string_view name);
    XMLElement& GetRoot() { return root_; }
    const XMLElement& GetRoot() const { return root_; }
    // Receives the attributes of the "<?xml ...?>" declaration.
    const XMLElement& GetDeclaration() const { return declaration_; }
    // The text after "!DOCTYPE " of a doctype declaration.
    const std::string& GetDocType() const { return docType_; }

    // Includes are looked up beside this path; empty (the default) means the
    // current folder. Documents loaded for an include inherit it.
    void SetBasePath(std::string path) { basePath_ = std::move(path); }
    const std::string& GetBasePath() const { return basePath_; }

    // Deletes every element and resets the declaration and doctype.
    void Clear();

private:
    friend class XMLParser;

    bool ParseText(std::string_view text);

    std::string basePath_;
    std::string docType_;
    XMLElement root_;
    std::unique_ptr<XMLElement> pending_; // top-level element until the parse ends
    XMLElement declaration_;
};

} // namespace Zubo::Strings
