#pragma once
// Writes XML text: elements with attributes and text, indented two spaces per
// level. Attribute values and text are escaped, so whatever string goes in
// comes back unchanged through the XML reader. Elements without children or
// text are written self-closing.
#include <string>
#include <string_view>
#include <vector>

namespace Zubo::Strings
{

class XMLElement;

class XMLWriter
{
public:
    // Starts the text with the "<?xml version="1.0" encoding="UTF-8"?>" line.
    XMLWriter();

    // Opens a child of the element now open (or a top-level element).
    void Open(std::string_view name);
    // Adds an attribute to the element just opened; ignored once that element
    // has children or text.
    void Attribute(std::string_view name, std::string_view value);
    void Attribute(std::string_view name, long long value);
    // Text content of the element now open, written on its line.
    void Text(std::string_view text);
    void Comment(std::string_view text);
    // Closes the element now open; ignored when none is.
    void Close();
    // Writes element and its subtree, attribute values and content decoded
    // from the tree and escaped again.
    void Element(const XMLElement& element);

    // Closes whatever is still open and returns the document.
    const std::string& Finish();

    // The escaped form of text: & < > always, " and ' too in attributes (the
    // reader decodes exactly these five entities).
    static std::string Escape(std::string_view text, bool attribute);

private:
    struct Open_
    {
        std::string name;
        bool hasChildren = false;
        bool hasText = false;
    };
    void EndStartTag();
    void Indent(std::size_t depth);

    std::string out_;
    std::vector<Open_> open_;
    bool startTagOpen_ = false;
};

} // namespace Zubo::Strings
