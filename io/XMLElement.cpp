#include "io/XMLElement.h"

#include <cstring>

namespace Zubo::Strings
{

namespace
{

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text at pos starts with the lower-case pattern, ignoring case.
bool MatchesNoCase(std::string_view text, std::size_t pos, std::string_view pattern)
{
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
    std::size_t pos = text.find('&');
    if (pos == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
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

} // namespace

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
        if (!done)
            out += DecodeEntities(entity);
        text.remove_prefix(semi + 1);
    }
}

XMLElement::XMLElement(std::string name, std::string content)
    : content_(std::move(content)), name_(std::move(name))
{
}

XMLElement::~XMLElement()
{
    DeleteChildren();
}

void XMLElement::DeleteChildren()
{
    // Without recursion, so that the depth of a tree never matters here.
    std::vector<std::unique_ptr<XMLElement>> pending;
    pending.swap(children_);
    while (!pending.empty())
    {
        std::unique_ptr<XMLElement> e = std::move(pending.back());
        pending.pop_back();
        for (auto& c : e->children_)
            pending.push_back(std::move(c));
        e->children_.clear();
    }
}

void XMLElement::CopyFrom(const XMLElement& other)
{
    content_ = other.content_;
    cdata_ = other.cdata_;
    attributes_ = other.attributes_;
    name_ = other.name_;
}

XMLElement::XMLElement(const XMLElement& other)
{
    std::unique_ptr<XMLElement> copy = other.Clone();
    CopyFrom(*copy);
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
    CopyFrom(*copy);
    copy->MoveChildrenTo(*this);
    return *this;
}

void XMLElement::SetContent(std::string_view text, bool decodeEntities)
{
    if (decodeEntities)
    {
        std::string decoded;
        decoded.reserve(text.size());
        AppendDecodedContent(decoded, text);
        content_.swap(decoded);
    }
    else
    {
        content_.assign(text);
    }
    cdata_ = 0;
}

void XMLElement::SetCData(std::string_view text)
{
    content_.assign(text);
    cdata_ = 1;
}

bool XMLElement::HasAttribute(std::string_view name) const
{
    for (const Attribute& a : attributes_)
        if (a.first == name)
            return true;
    return false;
}

std::string XMLElement::GetAttribute(std::string_view name) const
{
    for (const Attribute& a : attributes_)
    {
        if (a.first == name)
        {
            if (a.second.find('&') == std::string::npos)
                return a.second;
            return DecodeEntities(a.second);
        }
    }
    return {};
}

void XMLElement::SetAttribute(std::string_view name, std::string_view value)
{
    std::string encoded = EncodeEntities(value);
    for (Attribute& a : attributes_)
    {
        if (a.first == name)
        {
            a.second = std::move(encoded);
            return;
        }
    }
    attributes_.emplace_back(std::string(name), std::move(encoded));
}

XMLElement* XMLElement::NextSibling() const
{
    if (!parent_)
        return nullptr;
    const auto& siblings = parent_->children_;
    std::size_t index = indexInParent_;
    if (index >= siblings.size() || siblings[index].get() != this)
    {
        // Not where it was recorded (a copy that names a parent it is not in).
        index = 0;
        while (index < siblings.size() && siblings[index].get() != this)
            ++index;
    }
    return index + 1 < siblings.size() ? siblings[index + 1].get() : nullptr;
}

void XMLElement::AddChild(XMLElement* child)
{
    AddChild(std::unique_ptr<XMLElement>(child));
}

void XMLElement::AddChild(std::unique_ptr<XMLElement> child)
{
    if (!child)
        return;
    child->parent_ = this;
    child->indexInParent_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(std::move(child));
}

void XMLElement::MoveChildrenTo(XMLElement& target)
{
    if (&target == this)
        return;
    std::vector<std::unique_ptr<XMLElement>> moving;
    moving.swap(children_);
    target.children_.reserve(target.children_.size() + moving.size());
    for (auto& c : moving)
        target.AddChild(std::move(c));
}

XMLElement* XMLElement::FindElement(std::string_view name)
{
    return const_cast<XMLElement*>(static_cast<const XMLElement*>(this)->FindElement(name));
}

const XMLElement* XMLElement::FindElement(std::string_view name) const
{
    std::vector<const XMLElement*> stack{this};
    while (!stack.empty())
    {
        const XMLElement* e = stack.back();
        stack.pop_back();
        if (e->name_ == name)
            return e;
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

std::unique_ptr<XMLElement> XMLElement::Clone() const
{
    auto root = std::make_unique<XMLElement>();
    root->CopyFrom(*this);
    std::vector<std::pair<const XMLElement*, XMLElement*>> stack{{this, root.get()}};
    while (!stack.empty())
    {
        auto [src, dst] = stack.back();
        stack.pop_back();
        dst->children_.reserve(src->children_.size());
        for (const auto& c : src->children_)
        {
            auto copy = std::make_unique<XMLElement>();
            copy->CopyFrom(*c);
            XMLElement* raw = copy.get();
            dst->AddChild(std::move(copy));
            stack.emplace_back(c.get(), raw);
        }
    }
    return root;
}

} // namespace Zubo::Strings
