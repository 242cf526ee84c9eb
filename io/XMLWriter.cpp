/*
 * Builds XML text in out_ while keeping a stack of open elements, so each call knows its depth and
 * whether the parent's start tag still lacks its ">". A start tag stays open until something
 * follows it: Attribute extends it, a child, text or comment ends it with ">", and Close turns it
 * into "/>". Element replays an XMLElement tree through these same calls, and Finish closes
 * whatever is left.
 */
#include "io/XMLWriter.h"

#include "io/XMLElement.h"

namespace Zubo::Strings
{

XMLWriter::XMLWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

std::string XMLWriter::Escape(std::string_view text, bool attribute)
{
    std::string s;
    // The escaped text is never shorter than the input, so this size is a lower bound that spares
    // the first regrowths.
    s.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += attribute ? "&quot;" : "\""; break;
        case '\'': s += attribute ? "&apos;" : "'"; break;
        default: s += c; break;
        }
    }
    return s;
}

void XMLWriter::Indent(std::size_t depth) { out_.append(depth * 2, ' '); }

void XMLWriter::EndStartTag()
{
    if (startTagOpen_)
    {
        out_ += '>';
        startTagOpen_ = false;
    }
}

void XMLWriter::Open(std::string_view name)
{
    if (!open_.empty())
    {
        Open_& parent = open_.back();
        EndStartTag();
        // Only the first child breaks the line after the parent's start tag; once text has been
        // written, the child follows on the text's line.
        if (!parent.hasChildren && !parent.hasText)
            out_ += '\n';
        parent.hasChildren = true;
    }
    Indent(open_.size());
    out_ += '<';
    out_ += name;
    open_.push_back({std::string(name)});
    startTagOpen_ = true;
}

void XMLWriter::Attribute(std::string_view name, std::string_view value)
{
    if (!startTagOpen_)
        return;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += Escape(value, true);
    out_ += '"';
}

void XMLWriter::Attribute(std::string_view name, long long value) { Attribute(name, std::to_string(value)); }

void XMLWriter::Text(std::string_view text)
{
    if (open_.empty() || text.empty())
        return;
    EndStartTag();
    out_ += Escape(text, false);
    open_.back().hasText = true;
}

void XMLWriter::Comment(std::string_view text)
{
    if (!open_.empty())
    {
        EndStartTag();
        if (!open_.back().hasChildren && !open_.back().hasText)
            out_ += '\n';
        open_.back().hasChildren = true;
    }
    Indent(open_.size());
    // "--" may not appear inside a comment.
    std::string body(text);
    // The search resumes at the inserted "- -", which holds no "--", so longer runs are split
    // fully: "---" becomes "- --" and then "- - -".
    for (std::size_t at = body.find("--"); at != std::string::npos; at = body.find("--", at))
        body.replace(at, 2, "- -");
    out_ += "<!-- " + body + " -->\n";
}

void XMLWriter::Close()
{
    if (open_.empty())
        return;
    const Open_ e = open_.back();
    open_.pop_back();
    // Nothing followed the start tag, so the element is self-closing: Open("a"), Open("b"),
    // Close(), Close() gives "<a>", "  <b/>" and "</a>", each on its own line.
    if (startTagOpen_)
    {
        out_ += "/>\n";
        startTagOpen_ = false;
        return;
    }
    // An element with only text closes on the text's line, as in "<a>x</a>".
    if (e.hasChildren)
        Indent(open_.size());
    out_ += "</" + e.name + ">\n";
}

void XMLWriter::Element(const XMLElement& element)
{
    Open(element.GetName());
    for (const auto& a : element.Attributes())
        Attribute(a.name, element.GetAttribute(a.name));
    Text(element.GetContent());
    for (const XMLElement* child = element.FirstChild(); child; child = child->NextSibling())
        Element(*child);
    Close();
}

const std::string& XMLWriter::Finish()
{
    while (!open_.empty())
        Close();
    return out_;
}

} // namespace Zubo::Strings
