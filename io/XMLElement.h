#pragma once
// One node of an XML tree: a name, text content, attributes in order of
// appearance and owned children in document order. Comments and declarations
// are nameless elements whose content is their text.
//
// Attribute values are kept entity-encoded ("&" as "&amp;" and so on);
// GetAttribute hands them back decoded.
//
// Elements are heap objects owned by their parent (or by whoever holds the
// top one). The reader places the elements it builds in shared blocks of
// memory; that is invisible to users: every element is deleted with delete.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Zubo::Strings
{

namespace Detail
{
class SlabArena;
}

class XMLElement
{
public:
    explicit XMLElement(std::string name = {}, std::string content = {});
    virtual ~XMLElement();
    // Copies name, content, CDATA flag and attributes, and deep-copies the
    // children (whose parent is then this element). A copy starts detached;
    // an element assigned to keeps its own place in its tree.
    XMLElement(const XMLElement& other);
    XMLElement& operator=(const XMLElement& other);

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, Detail::SlabArena& arena);
    static void operator delete(void* p);
    static void operator delete(void* p, Detail::SlabArena& arena);

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetContent() const { return content_; }
    // With decodeEntities the five entities are replaced (an entity runs from
    // "&" to the next ";"; without a ";" the rest is dropped). Clears the
    // CDATA flag.
    void SetContent(std::string_view text, bool decodeEntities);
    bool IsCData() const { return cdata_ != 0; }
    // Content taken as it stands from a CDATA section; sets the flag.
    void SetCData(std::string_view text);

    bool HasAttribute(std::string_view name) const;
    // The decoded value; "" when the attribute is missing.
    std::string GetAttribute(std::string_view name) const;
    // Stores the value encoded, replacing an attribute of that name or
    // appending a new one.
    void SetAttribute(std::string_view name, std::string_view value);

    struct AttributeView
    {
        std::string_view name;
        std::string_view value; // as stored: entity-encoded
    };
    class AttributeIterator
    {
    public:
        AttributeIterator(const char* at, std::uint32_t left) : at_(at), left_(left) {}
        AttributeView operator*() const;
        AttributeIterator& operator++();
        bool operator==(const AttributeIterator& other) const { return left_ == other.left_; }

    private:
        const char* at_;
        std::uint32_t left_;
    };
    struct AttributeRange
    {
        AttributeIterator first;
        AttributeIterator last;
        AttributeIterator begin() const { return first; }
        AttributeIterator end() const { return last; }
    };
    // The attributes in order, values as stored (GetAttribute decodes).
    AttributeRange Attributes() const { return {{attrs_, attrCount_}, {nullptr, 0}}; }
    std::size_t GetAttributeCount() const { return attrCount_; }

    XMLElement* GetParent() const { return parent_; }
    XMLElement* FirstChild() const { return firstChild_; }
    XMLElement* LastChild() const { return lastChild_; }
    // The element after this one in its parent, or null.
    XMLElement* NextSibling() const { return next_; }
    std::size_t GetChildCount() const { return childCount_; }
    // The child at index, counted from the first; null past the end.
    XMLElement* GetChild(std::size_t index) const;

    // Takes ownership and appends. Null is ignored; so is an element that
    // already has a parent (it has an owner).
    void AddChild(XMLElement* child);
    void AddChild(std::unique_ptr<XMLElement> child);
    // Appends every child, in order, to target and leaves this one childless.
    void MoveChildrenTo(XMLElement& target);
    // Deletes every child.
    void DeleteChildren();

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
        explicit ChildIterator(XMLElement* e) : e_(e) {}
        XMLElement* operator*() const { return e_; }
        ChildIterator& operator++()
        {
            e_ = e_->next_;
            return *this;
        }
        bool operator==(const ChildIterator& other) const { return e_ == other.e_; }

    private:
        XMLElement* e_;
    };
    ChildIterator begin() const { return ChildIterator(firstChild_); }
    ChildIterator end() const { return ChildIterator(nullptr); }

private:
    friend class XMLParser;
    friend class XMLDocument;

    void CopyOwnFields(const XMLElement& other);
    // Appends without the ownership checks of AddChild.
    void AppendChild(XMLElement* child);
    void ClearAttributes();
    // Replaces the attribute block by a fresh one of the given records.
    void AssignAttributes(const char* data, std::uint32_t size, std::uint32_t count, Detail::SlabArena* arena);

    std::string name_;
    std::string content_;
    XMLElement* parent_ = nullptr;
    XMLElement* firstChild_ = nullptr;
    XMLElement* lastChild_ = nullptr;
    XMLElement* next_ = nullptr;
    XMLElement* prev_ = nullptr;
    std::uint32_t childCount_ = 0;
    std::int32_t cdata_ = 0;
    // Attribute records, each: name length, value length (both 32-bit),
    // name bytes, value bytes.
    char* attrs_ = nullptr;
    std::uint32_t attrBytes_ = 0;
    std::uint32_t attrCount_ = 0;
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

namespace Detail
{

// Hands out blocks from large slabs. Each block remembers its slab, and a
// slab is freed when the arena has moved on and its last block is freed, so
// blocks may be freed in any order and outlive the arena.
class SlabArena
{
public:
    SlabArena() = default;
    ~SlabArena();
    SlabArena(const SlabArena&) = delete;
    SlabArena& operator=(const SlabArena&) = delete;

    void* Allocate(std::size_t size);

    struct Slab;

private:
    void Retire();

    Slab* slab_ = nullptr;
    char* cur_ = nullptr;
    char* end_ = nullptr;
};

// Memory from SlabArena::Allocate or HeapAllocate, both freed here.
void* HeapAllocate(std::size_t size);
void Free(void* p);

} // namespace Detail

} // namespace Zubo::Strings
