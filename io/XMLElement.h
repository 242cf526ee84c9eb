#pragma once
// One node of an XML tree: a name, text content, attributes in order of
// appearance and owned children in document order. Comments and declarations
// are nameless elements whose content is their text.
//
// Attribute values are kept entity-encoded ("&" as "&amp;" and so on);
// GetAttribute hands them back decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zubo::Strings
{

class XMLElement
{
public:
    using Attribute = std::pair<std::string, std::string>; // name, encoded value

    explicit XMLElement(std::string name = {}, std::string content = {});
    virtual ~XMLElement();
    // Copies name, content, CDATA flag and attributes, and deep-copies the
    // children (whose parent is then this element). A copy starts detached;
    // an element assigned to keeps its own place in its tree.
    XMLElement(const XMLElement& other);
    XMLElement& operator=(const XMLElement& other);

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetContent() const { return content_; }
    // With decodeEntities the five entities are replaced (an entity runs from
    // "&" to the next ";"; without a ";" the rest is dropped). Clears the
    // CDATA flag.
    void SetContent(std::string_view text, bool decodeEntities);
    bool IsCData() const { return cdata_ != 0; }
    void SetCData(std::string_view text);

    bool HasAttribute(std::string_view name) const;
    // The decoded value; "" when the attribute is missing.
    std::string GetAttribute(std::string_view name) const;
    // Stores the value encoded, replacing an attribute of that name or
    // appending a new one.
    void SetAttribute(std::string_view name, std::string_view value);
    const std::vector<Attribute>& GetAttributes() const { return attributes_; }

    XMLElement* GetParent() const { return parent_; }
    XMLElement* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    // The element after this one in its parent, or null.
    XMLElement* NextSibling() const;
    std::size_t GetChildCount() const { return children_.size(); }
    XMLElement* GetChild(std::size_t index) const { return children_[index].get(); }

    // Takes ownership and appends. Null is ignored.
    void AddChild(XMLElement* child);
    void AddChild(std::unique_ptr<XMLElement> child);
    // Appends every child, in order, to target and leaves this one childless.
    void MoveChildrenTo(XMLElement& target);

    // This element when its name matches, else the first match of a
    // depth-first search through the children.
    XMLElement* FindElement(std::string_view name);
    const XMLElement* FindElement(std::string_view name) const;

    // A deep copy whose children point into the copy. The copy itself is
    // detached (no parent), so it may outlive the tree it came from.
    std::unique_ptr<XMLElement> Clone() const;

    // Iteration over the children in order.
    class ChildIterator
    {
    public:
        using Inner = std::vector<std::unique_ptr<XMLElement>>::const_iterator;
        explicit ChildIterator(Inner it) : it_(it) {}
        XMLElement* operator*() const { return it_->get(); }
        ChildIterator& operator++()
        {
            ++it_;
            return *this;
        }
        bool operator==(const ChildIterator& other) const { return it_ == other.it_; }

    private:
        Inner it_;
    };
    ChildIterator begin() const { return ChildIterator(children_.begin()); }
    ChildIterator end() const { return ChildIterator(children_.end()); }

private:
    friend class XMLDocument;
    friend class XMLParser;

    void CopyFrom(const XMLElement& other);
    void DeleteChildren();

    std::string content_;
    std::int32_t cdata_ = 0;
    XMLElement* parent_ = nullptr;
    std::vector<Attribute> attributes_;
    std::vector<std::unique_ptr<XMLElement>> children_;
    std::string name_;
    std::uint32_t indexInParent_ = 0; // position in parent_->children_
};

// The five entities, both ways. Decoding ignores letter case and replaces
// "&lt;" first, then "&amp;", then "&gt;", "&apos;" and "&quot;", each over
// the result of the step before: "&amp;gt;" becomes ">", "&amp;lt;" becomes
// "&lt;".
std::string EncodeEntities(std::string_view text);
std::string DecodeEntities(std::string_view text);
// Content decoding: each "&...;" run is decoded on its own; an "&" without a
// ";" after it drops the rest of the text.
void AppendDecodedContent(std::string& out, std::string_view text);

} // namespace Zubo::Strings
