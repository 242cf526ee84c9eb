/*
 * Builds and tears down XMLElement trees, keeps attributes packed in one block, and translates the
 * five predefined XML entities. Each element links to its parent, its siblings and its first and
 * last child, and owns its children through those links. Element and attribute memory comes either
 * from the plain heap or from a SlabArena. Every block carries an 8-byte header naming its slab,
 * or null for heap, so the single Free releases either kind. Deletion, search and cloning walk the
 * links or an explicit stack, so tree depth never turns into recursion depth.
 */
#include "io/XMLElement.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Zubo::Strings
{

namespace Detail
{

// Sits at the start of each slab; blocks follow.
struct SlabArena::Slab
{
    // Blocks carved from this slab that are not yet freed.
    std::size_t live;
    // Set once the arena moves on; until then the arena may still carve from this slab, so it
    // survives even with no live blocks.
    bool retired;
};

namespace
{

constexpr std::size_t kSlabBytes = 64 * 1024;
// The header is filled with sizeof(Slab*) bytes, which must fit in these 8.
constexpr std::size_t kHeader = 8; // the owning slab (null: plain heap block)
// Blocks start right after the slab header and every block size is a multiple of 8, so this keeps
// each returned pointer 8-byte aligned.
static_assert(sizeof(SlabArena::Slab) % 8 == 0);

} // namespace

SlabArena::~SlabArena()
{
    // Only retires the current slab; it stays allocated until every element carved from it is
    // freed.
    Retire();
}

void SlabArena::Retire()
{
    if (!slab_)
        return;
    slab_->retired = true;
    // Otherwise the Free that drops live to zero deletes it.
    if (slab_->live == 0)
        ::operator delete(slab_);
    slab_ = nullptr;
    cur_ = end_ = nullptr;
}

void* SlabArena::Allocate(std::size_t size)
{
    // Payload plus header, rounded up to 8; for size 40, (40 + 8 + 7) & ~7 = 48.
    const std::size_t need = (size + kHeader + 7) & ~std::size_t{7};
    if (!slab_ || static_cast<std::size_t>(end_ - cur_) < need)
    {
        Retire();
        // A request larger than a standard slab gets a slab just big enough for it; whatever was
        // left in the old slab goes unused.
        const std::size_t bytes = std::max(kSlabBytes, need + sizeof(Slab));
        void* memory = ::operator new(bytes);
        slab_ = new (memory) Slab{0, false};
        cur_ = static_cast<char*>(memory) + sizeof(Slab);
        end_ = static_cast<char*>(memory) + bytes;
    }
    char* block = cur_;
    cur_ += need;
    ++slab_->live;
    // The owning slab is stored in front of the block, so Free needs no arena.
    std::memcpy(block, &slab_, sizeof(Slab*));
    return block + kHeader;
}

void* HeapAllocate(std::size_t size)
{
    char* block = static_cast<char*>(::operator new(size + kHeader));
    const SlabArena::Slab* none = nullptr;
    // A null header tells Free this block came from the plain heap.
    std::memcpy(block, &none, sizeof(none));
    return block + kHeader;
}

void Free(void* p)
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - kHeader;
    SlabArena::Slab* slab;
    // Reads the header written by Allocate or HeapAllocate; any pointer passed here must come from
    // one of them.
    std::memcpy(&slab, block, sizeof(slab));
    if (!slab)
        ::operator delete(block);
    else if (--slab->live == 0 && slab->retired)
        ::operator delete(slab);
}

} // namespace Detail

namespace
{

char Lower(char c)
{
    // ASCII only; other bytes, including UTF-8, pass through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text at pos starts with the lower-case pattern, ignoring case.
bool MatchesNoCase(std::string_view text, std::size_t pos, std::string_view pattern)
{
    // Requires pos <= text.size().
    if (text.size() - pos < pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (Lower(text[pos + i]) != pattern[i])
            return false;
    return true;
}

// Replaces every occurrence of the lower-case entity, in any letter case, by ch.
void ReplaceNoCase(std::string& text, std::string_view entity, char ch)
{
    // Text without '&' is never copied.
    std::size_t pos = text.find('&');
    if (pos == std::string::npos)
        return;
    std::string out;
    std::size_t from = 0;
    while (pos != std::string::npos)
    {
        if (MatchesNoCase(text, pos, entity))
        {
            out.append(text, from, pos - from);
            out += ch;
            from = pos + entity.size();
            pos = text.find('&', from);
        }
        else
        {
            pos = text.find('&', pos + 1);
        }
    }
    // from stays 0 only when nothing matched, because any match moves it past the entity; text is
    // then left as it was.
    if (from == 0)
        return;
    out.append(text, from, std::string::npos);
    text.swap(out);
}

struct Entity
{
    std::string_view text;
    char ch;
};

// In decoding order.
constexpr Entity kEntities[] = {
    {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'},
};

std::uint32_t GetU32(const char* p)
{
    // memcpy because records sit at arbitrary offsets; the byte order is the machine's.
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void PutU32(char* p, std::uint32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// Record layout: name length, value length (4 bytes each), then the name and value bytes. The
// caller must have sized out for 8 + name + value.
char* PutRecord(char* out, std::string_view name, std::string_view value)
{
    PutU32(out, static_cast<std::uint32_t>(name.size()));
    PutU32(out + 4, static_cast<std::uint32_t>(value.size()));
    out += 8;
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    std::memcpy(out, value.data(), value.size());
    return out + value.size();
}

} // namespace

// Example: a<b becomes a&lt;b.
std::string EncodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string DecodeEntities(std::string_view text)
{
    std::string out(text);
    // Each pass runs over the result of the earlier ones, so order matters; e.g. &amp;lt; ends as
    // &lt; because the &lt; pass has already run.
    for (const Entity& e : kEntities)
        ReplaceNoCase(out, e.text, e.ch);
    return out;
}

void AppendDecodedContent(std::string& out, std::string_view text)
{
    while (!text.empty())
    {
        const std::size_t amp = text.find('&');
        if (amp == std::string_view::npos)
        {
            out.append(text);
            return;
        }
        out.append(text.substr(0, amp));
        const std::size_t semi = text.find(';', amp);
        if (semi == std::string_view::npos)
            return; // an entity that never ends takes the rest with it
        // Spans from the '&' to the first ';' after it, so it may contain further '&' characters.
        const std::string_view entity = text.substr(amp, semi - amp + 1);
        bool done = false;
        for (const Entity& e : kEntities)
        {
            if (entity.size() == e.text.size() && MatchesNoCase(entity, 0, e.text))
            {
                out += e.ch;
                done = true;
                break;
            }
        }
        // An unknown entity such as &nbsp; is kept as written; any known entity after a later '&'
        // inside it is still decoded, so &x&lt; gives &x<.
        if (!done)
            out += DecodeEntities(entity);
        text.remove_prefix(semi + 1);
    }
}

// Heap blocks get the same header as arena blocks, so operator delete works for both.
void* XMLElement::operator new(std::size_t size)
{
    return Detail::HeapAllocate(size);
}

void* XMLElement::operator new(std::size_t size, Detail::SlabArena& arena)
{
    return arena.Allocate(size);
}

void XMLElement::operator delete(void* p)
{
    Detail::Free(p);
}

// Runs only when a constructor throws inside an arena new-expression.
void XMLElement::operator delete(void* p, Detail::SlabArena&)
{
    Detail::Free(p);
}

XMLElement::AttributeView XMLElement::AttributeIterator::operator*() const
{
    // at_ points at a record laid out as PutRecord writes it.
    const std::uint32_t n = GetU32(at_);
    const std::uint32_t v = GetU32(at_ + 4);
    return {std::string_view(at_ + 8, n), std::string_view(at_ + 8 + n, v)};
}

XMLElement::AttributeIterator& XMLElement::AttributeIterator::operator++()
{
    // Skips the 8-byte lengths plus name and value to reach the next record.
    at_ += 8 + GetU32(at_) + GetU32(at_ + 4);
    --left_;
    return *this;
}

XMLElement::XMLElement(std::string name, std::string content) : name_(std::move(name)), content_(std::move(content))
{
}

XMLElement::~XMLElement()
{
    DeleteChildren();
    ClearAttributes();
}

void XMLElement::DeleteChildren()
{
    // Each child's own children move to the end of this list before the child
    // goes, so no depth of tree ever recurses.
    while (XMLElement* child = firstChild_)
    {
        // Example: with children A, B where A holds a1, a2, the list becomes B, a1, a2 and A is
        // deleted with no children left.
        XMLElement* rest = child->next_;
        XMLElement* restLast = rest ? lastChild_ : nullptr;
        XMLElement* grandFirst = child->firstChild_;
        XMLElement* grandLast = child->lastChild_;
        child->firstChild_ = child->lastChild_ = nullptr;
        child->childCount_ = 0;
        if (rest)
        {
            firstChild_ = rest;
            if (grandFirst)
            {
                restLast->next_ = grandFirst;
                grandFirst->prev_ = restLast;
                lastChild_ = grandLast;
            }
        }
        else
        {
            firstChild_ = grandFirst;
            lastChild_ = grandLast;
        }
        if (firstChild_)
            firstChild_->prev_ = nullptr;
        delete child;
    }
    // childCount_ is not kept during the loop, so it is reset here.
    firstChild_ = lastChild_ = nullptr;
    childCount_ = 0;
}

void XMLElement::ClearAttributes()
{
    Detail::Free(attrs_);
    attrs_ = nullptr;
    attrBytes_ = 0;
    attrCount_ = 0;
}

void XMLElement::AssignAttributes(const char* data, std::uint32_t size, std::uint32_t count,
                                  Detail::SlabArena* arena)
{
    char* block = nullptr;
    if (count > 0)
    {
        // The copy is made before the old block is freed, so data may point into the current
        // attributes.
        block = static_cast<char*>(arena ? arena->Allocate(size) : Detail::HeapAllocate(size));
        std::memcpy(block, data, size);
    }
    Detail::Free(attrs_);
    attrs_ = block;
    attrBytes_ = count > 0 ? size : 0;
    attrCount_ = count;
}

void XMLElement::CopyOwnFields(const XMLElement& other)
{
    // Parent and sibling links and children are left alone; attributes always go to the heap, even
    // if other's came from an arena.
    name_ = other.name_;
    content_ = other.content_;
    cdata_ = other.cdata_;
    AssignAttributes(other.attrs_, other.attrBytes_, other.attrCount_, nullptr);
}

XMLElement::XMLElement(const XMLElement& other)
{
    // Cloning first keeps the copy iterative; the emptied clone is destroyed when copy leaves
    // scope.
    std::unique_ptr<XMLElement> copy = other.Clone();
    CopyOwnFields(*copy);
    copy->MoveChildrenTo(*this);
}

XMLElement& XMLElement::operator=(const XMLElement& other)
{
    if (this == &other)
        return *this;
    // Copy first: other may live inside this element's subtree. The element
    // keeps its own place in its tree.
    std::unique_ptr<XMLElement> copy = other.Clone();
    DeleteChildren();
    CopyOwnFields(*copy);
    copy->MoveChildrenTo(*this);
    return *this;
}

void XMLElement::SetContent(std::string_view text, bool decodeEntities)
{
    if (decodeEntities)
    {
        std::string decoded;
        decoded.reserve(text.size());
        // Known entities are decoded; unknown ones stay as written, and text after an unterminated
        // '&' is dropped.
        AppendDecodedContent(decoded, text);
        content_.swap(decoded);
    }
    else
    {
        content_.assign(text);
    }
    // Clearing the flag marks the content as ordinary decoded text.
    cdata_ = 0;
}

void XMLElement::SetCData(std::string_view text)
{
    content_.assign(text);
    // Stored as given, with no entity decoding.
    cdata_ = 1;
}

bool XMLElement::HasAttribute(std::string_view name) const
{
    // Compares raw names, prefix included.
    for (const AttributeView a : Attributes())
        if (a.name == name)
            return true;
    return false;
}

std::string XMLElement::GetAttribute(std::string_view name) const
{
    for (const AttributeView a : Attributes())
    {
        if (a.name == name)
        {
            // Values are stored encoded; decoding is skipped when no '&' can start an entity.
            if (a.value.find('&') == std::string_view::npos)
                return std::string(a.value);
            return DecodeEntities(a.value);
        }
    }
    // A missing attribute gives the same empty string as an empty value; HasAttribute tells them
    // apart. With duplicate names the first wins.
    return {};
}

void XMLElement::SetAttribute(std::string_view name, std::string_view value)
{
    // Example: setting id to a&b when only id="1" exists stores a&amp;b, and the block becomes 8 +
    // 2 + 7 = 17 bytes.
    const std::string encoded = EncodeEntities(value);
    std::size_t size = 0;
    bool found = false;
    // Sizing pass; every record with this name, duplicates included, takes the new value.
    for (const AttributeView a : Attributes())
    {
        const bool same = a.name == name;
        found = found || same;
        size += 8 + a.name.size() + (same ? encoded.size() : a.value.size());
    }
    if (!found)
        size += 8 + name.size() + encoded.size();
    std::string block(size, '\0');
    char* out = block.data();
    for (const AttributeView a : Attributes())
        out = PutRecord(out, a.name, a.name == name ? std::string_view(encoded) : a.value);
    if (!found)
        PutRecord(out, name, encoded);
    // The new block is built in a temporary string, then copied to the heap.
    AssignAttributes(block.data(), static_cast<std::uint32_t>(size), attrCount_ + (found ? 0 : 1), nullptr);
}

XMLElement* XMLElement::GetChild(std::size_t index) const
{
    XMLElement* e = firstChild_;
    // Linear in index; null when index is not below the child count.
    while (e && index-- > 0)
        e = e->next_;
    return e;
}

void XMLElement::AppendChild(XMLElement* child)
{
    // No checks: the caller must pass an unlinked element. This element then owns it and frees it
    // in DeleteChildren.
    child->parent_ = this;
    child->prev_ = lastChild_;
    child->next_ = nullptr;
    if (lastChild_)
        lastChild_->next_ = child;
    else
        firstChild_ = child;
    lastChild_ = child;
    ++childCount_;
}

void XMLElement::AddChild(XMLElement* child)
{
    // Rejected elements are ignored silently, and the caller keeps ownership.
    if (!child || child->parent_)
        return;
    // An element cannot become a child of itself or of its own descendant.
    for (const XMLElement* e = this; e; e = e->parent_)
        if (e == child)
            return;
    AppendChild(child);
}

void XMLElement::AddChild(std::unique_ptr<XMLElement> child)
{
    if (!child)
        return;
    if (child->parent_)
    {
        child.release(); // its parent owns it already
        return;
    }
    XMLElement* raw = child.get();
    AddChild(raw);
    // Ownership leaves the unique_ptr only once the element is linked here.
    if (raw->parent_ == this)
        child.release();
}

void XMLElement::MoveChildrenTo(XMLElement& target)
{
    if (!firstChild_)
        return;
    for (const XMLElement* e = &target; e; e = e->parent_)
        if (e == this)
            return; // the target lies inside this element
    // Reparenting is linear in the number moved; the splice itself is constant time.
    for (XMLElement* c = firstChild_; c; c = c->next_)
        c->parent_ = &target;
    if (target.lastChild_)
    {
        target.lastChild_->next_ = firstChild_;
        firstChild_->prev_ = target.lastChild_;
    }
    else
    {
        target.firstChild_ = firstChild_;
    }
    target.lastChild_ = lastChild_;
    target.childCount_ += childCount_;
    firstChild_ = lastChild_ = nullptr;
    childCount_ = 0;
}

XMLElement* XMLElement::FindElement(std::string_view name)
{
    return const_cast<XMLElement*>(static_cast<const XMLElement*>(this)->FindElement(name));
}

const XMLElement* XMLElement::FindElement(std::string_view name) const
{
    // Depth-first, in document order, along the links.
    const XMLElement* e = this;
    while (true)
    {
        // The element itself is checked first, so it can be the result.
        if (e->name_ == name)
            return e;
        if (e->firstChild_)
        {
            e = e->firstChild_;
            continue;
        }
        // Climbing stops at this element, so its own siblings are never visited.
        while (e != this && !e->next_)
            e = e->parent_;
        if (e == this)
            return nullptr;
        e = e->next_;
    }
}

std::unique_ptr<XMLElement> XMLElement::Clone() const
{
    auto root = std::make_unique<XMLElement>();
    root->CopyOwnFields(*this);
    // Subtrees are processed last-in-first-out, but each child list is copied in order within one
    // loop, so sibling order is preserved.
    std::vector<std::pair<const XMLElement*, XMLElement*>> stack{{this, root.get()}};
    while (!stack.empty())
    {
        auto [src, dst] = stack.back();
        stack.pop_back();
        for (const XMLElement* c = src->firstChild_; c; c = c->next_)
        {
            // Plain new, so every cloned element lives on the heap.
            auto* copy = new XMLElement();
            copy->CopyOwnFields(*c);
            dst->AppendChild(copy);
            stack.emplace_back(c, copy);
        }
    }
    return root;
}

} // namespace Zubo::Strings
