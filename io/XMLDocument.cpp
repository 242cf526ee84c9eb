/*
 * Builds a tree of XMLElement nodes from XML text in one scan. Load reads a whole stream into
 * memory; Parse turns input that starts with FF FE into UTF-8 and hands it to ParseText, which
 * runs an XMLParser. The parser walks from one "<" to the next, gathers the text between tags and
 * passes each tag to ParseTag, which opens, closes or adds elements under the element still open.
 * Declarations and comments become children of the document root. An xs:include element loads the
 * named file as a separate document and moves its top-level nodes into this one; a registry shared
 * by all documents keeps any file from being loaded twice or in a loop.
 */
#include "io/XMLDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "base/Strings.h"
#include "io/FileStream.h"
#include "io/IIOStream.h"
#include "io/Paths.h"

namespace Zubo::Strings
{

namespace
{

// Log lines have room for under 5,000 characters; longer tag texts are cut
// before they are copied for the message.
constexpr std::size_t kLoggedTextMax = 4000;

std::string ForLog(std::string_view text)
{
    return std::string(text.substr(0, kLoggedTextMax));
}

constexpr char kSeparators[] = "\\/";

// The files included so far in this run, and the chain of files being loaded
// right now (so a file that includes itself, or two that include each other,
// are loaded once). Keys are absolute, lexically normalised paths.
struct IncludeRegistry
{
    std::set<std::string> done;
    std::vector<std::string> active;
    // How many include loads are nested right now; Include refuses to go deeper once this reaches
    // kMaxIncludeDepth.
    int depth = 0;
};

IncludeRegistry& Includes()
{
    static IncludeRegistry registry;
    return registry;
}

// Backslashes become slashes first, so one file named both ways gives one key. For example,
// "data\a\..\b.xml" with current folder /game becomes "/game/data/b.xml". If the current folder
// cannot be read, the key stays relative. Links are not resolved, because only the text is
// normalised.
std::string IncludeKey(const std::string& path)
{
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::filesystem::path p(slashed);
    if (p.is_relative())
    {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec)
            p = cwd / p;
    }
    return p.lexically_normal().generic_string();
}

// Keeps a path on the chain of files being loaded while it lives.
class ActiveInclude
{
public:
    // The push in the constructor and the pop in the destructor keep the chain matched to the
    // nesting of loads on every return path.
    explicit ActiveInclude(std::string key) { Includes().active.push_back(std::move(key)); }
    ~ActiveInclude() { Includes().active.pop_back(); }
    ActiveInclude(const ActiveInclude&) = delete;
    ActiveInclude& operator=(const ActiveInclude&) = delete;
};

bool IsActive(const std::string& key)
{
    const auto& active = Includes().active;
    return std::find(active.begin(), active.end(), key) != active.end();
}

// Substring with range checks that report and carry on with what lies inside.
std::string_view SubStr(std::string_view text, std::size_t offset, std::size_t length)
{
    // Requests out of range are only logged and then clamped. For example, offset 2 with length 10
    // on a 5-byte text yields its last 3 bytes.
    if (offset >= text.size())
    {
        LogWarning("SubStr Offset zu gross!");
        offset = text.size();
    }
    if (length > 999999)
        LogWarning("L\xC3\xA4nge zu gross");
    else if (offset + length > text.size())
        LogWarning("L\xC3\xA4nge \xC3\xBC" "ber den Originalstring raus!");
    return text.substr(offset, std::min(length, text.size() - offset));
}

// Double quotes come off first and then single ones, so a value written as "'x'" loses both pairs.
// A single quote character on its own is kept.
std::string_view Unquote(std::string_view s)
{
    if (s.size() > 1 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    if (s.size() > 1 && s.front() == '\'' && s.back() == '\'')
        s = s.substr(1, s.size() - 2);
    return s;
}

// Text between tags as a tag sees it: spaces off both ends, then line feeds
// and carriage returns off the end.
std::string_view TrimForTag(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    while (!s.empty() && s.back() == '\n')
        s.remove_suffix(1);
    while (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return s;
}

// Text left after the last tag: CR LF pairs, line feeds and carriage
// returns off the end, then spaces off both ends.
std::string_view TrimAtEnd(std::string_view s)
{
    while (s.size() >= 2 && s[s.size() - 2] == '\r' && s.back() == '\n')
        s.remove_suffix(2);
    while (!s.empty() && s.back() == '\n')
        s.remove_suffix(1);
    while (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A value without any of these five characters is stored as written; any other value goes through
// DecodeEntities and EncodeEntities.
bool NeedsEntityWork(std::string_view value)
{
    for (char c : value)
        if (c == '&' || c == '<' || c == '>' || c == '\'' || c == '"')
            return true;
    return false;
}

// Finds the first place where c appears twice in a row. memchr stops one byte before end, so
// hit[1] is always in range. In "a]b]]>" with c = ']' the hit at index 1 is followed by 'b', the
// search resumes at index 2, and the pair at index 3 is returned.
const char* FindPair(const char* from, const char* end, char c)
{
    while (from + 1 < end)
    {
        const char* hit = static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from - 1)));
        if (!hit)
            return nullptr;
        if (hit[1] == c)
            return hit;
        from = hit + 1;
    }
    return nullptr;
}

} // namespace

// One pass over the buffer. Text between tags and the texts of tags are
// views into the buffer; only names, values and content are copied, once,
// into the elements.
class XMLParser
{
public:
    explicit XMLParser(XMLDocument& doc) : doc_(doc) {}

    bool Run(std::string_view buffer);

private:
    struct RawAttribute
    {
        std::string_view name;
        std::string_view value;
    };

    void BuildAttributeBlock();

    bool ParseTag(std::string_view tag, std::string_view gathered);
    bool SplitNameAndAttributes(std::string_view body, std::string_view& name);
    bool AddRawAttribute(std::string_view body, std::size_t start, std::size_t end, std::size_t valueEnd);
    std::unique_ptr<XMLElement> MakeElement(std::string_view name);
    void AppendContent(XMLElement& element, std::string_view text);
    bool Include(XMLElement& element);
    bool DepthAllows(std::string_view name);
    void AddDeclarationElement(std::string_view text);

    XMLDocument& doc_;
    // The storage that new (arena_) and Allocate draw element and attribute memory from.
    Detail::SlabArena arena_;
    // The element whose closing tag is awaited; it is null until the first element tag.
    XMLElement* open_ = nullptr;
    // The nesting level of open_, 1 for the top-level element. DepthAllows refuses any new child
    // once it reaches kMaxDepth.
    int depth_ = 0;
    // The attributes of the tag being read; a name given twice keeps its
    // first place and its last value.
    std::vector<RawAttribute> attrs_;
    // Built only once a tag reaches 16 attributes, so the usual short lists are checked for
    // duplicates by a plain linear search. The keys are views into the tag text.
    std::unordered_map<std::string_view, std::size_t> attrIndex_;
    // attrs_ as attribute records, values decoded and encoded again.
    std::string attrBlock_;
    std::string valueScratch_;
    std::size_t failedScanBudget_ = 0;
};

bool XMLParser::Run(std::string_view buffer)
{
    const char* p = buffer.data();
    const char* const end = p + buffer.size();
    const char* textStart = p;
    const char* textEnd = end;
    // Text before a comment stays gathered together with the text after it.
    std::string gatheredAcrossComments;
    bool acrossComments = false;
    // Declarations without a closing ">" make the scan look to the end of the
    // buffer; that work is bounded so hostile input cannot take quadratic time.
    failedScanBudget_ = std::max<std::size_t>(buffer.size() * 4, std::size_t{1} << 20);

    while (p < end)
    {
        const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!lt)
            break;
        const char* const tagStart = lt + 1;
        const char* scanFrom = tagStart;
        // "<!" starts either a CDATA section or a declaration or comment. A CDATA section ends at
        // the first "]]" pair, and its tag at the next ">" after that. A declaration ends at the
        // first ">" outside square brackets, so an internal DOCTYPE subset stays whole.
        if (tagStart < end && *tagStart == '!')
        {
            if (end - tagStart >= 8 && std::memcmp(tagStart, "![CDATA[", 8) == 0)
            {
                const char* close = FindPair(tagStart + 8, end, ']');
                if (!close)
                {
                    textEnd = lt; // unterminated CDATA: the rest is never closed
                    p = end;
                    break;
                }
                // The search for ">" starts after "]]", so any "<" or ">" inside the CDATA text is
                // not taken as the end of the tag.
                scanFrom = close + 2;
            }
            else
            {
                int brackets = 0;
                const char* q = tagStart;
                for (; q < end; ++q)
                {
                    const char c = *q;
                    if (c == '[')
                        ++brackets;
                    else if (c == ']')
                        --brackets;
                    else if (c == '>' && brackets == 0)
                        break;
                }
                if (q < end)
                {
                    // Text before a declaration is kept and joined to the text after it, so "a<!--
                    // c -->b" hands "ab" to the next tag.
                    if (acrossComments || lt != textStart)
                    {
                        gatheredAcrossComments.append(textStart, lt);
                        acrossComments = true;
                    }
                    AddDeclarationElement(std::string_view(tagStart, static_cast<std::size_t>(q - tagStart)));
                    p = textStart = q + 1;
                    continue;
                }
                // No closing bracket at depth 0: ordinary tag text from here.
                const auto scanned = static_cast<std::size_t>(end - tagStart);
                if (scanned > failedScanBudget_)
                {
                    LogError("Parse Error: too many unterminated declarations");
                    return false;
                }
                failedScanBudget_ -= scanned;
            }
        }

        const char* gt = static_cast<const char*>(std::memchr(scanFrom, '>', static_cast<std::size_t>(end - scanFrom)));
        const char* limit = gt ? gt : end;
        // A "<" before the closing ">" fails the parse, even when no ">" follows at all: "<a <b>"
        // fails and logs "a ".
        const char* inner = static_cast<const char*>(std::memchr(scanFrom, '<', static_cast<std::size_t>(limit - scanFrom)));
        if (inner)
        {
            const std::string tagSoFar = ForLog(std::string_view(tagStart, static_cast<std::size_t>(inner - tagStart)));
            LogError("Parse Error: Tag not closed %s", tagSoFar.c_str());
            return false;
        }
        if (!gt)
        {
            textEnd = lt; // an unterminated tag runs to the end and never closes
            p = end;
            break;
        }

        const std::string_view tag(tagStart, static_cast<std::size_t>(gt - tagStart));
        std::string_view gathered(textStart, static_cast<std::size_t>(lt - textStart));
        if (acrossComments)
        {
            gatheredAcrossComments.append(gathered);
            gathered = gatheredAcrossComments;
        }
        if (!ParseTag(tag, gathered))
        {
            LogError("Error parsing tag (%s)", ForLog(tag).c_str());
            return false;
        }
        // Only a parsed tag ends the gathering; a declaration between two texts does not.
        gatheredAcrossComments.clear();
        acrossComments = false;
        p = textStart = gt + 1;
    }

    std::string_view rest(textStart, static_cast<std::size_t>(std::max(textEnd, textStart) - textStart));
    if (acrossComments)
    {
        gatheredAcrossComments.append(rest);
        rest = gatheredAcrossComments;
    }
    // Only spaces, CR and LF may follow the last tag. Any other text, or an element still open,
    // fails the whole parse.
    rest = TrimAtEnd(rest);
    if (open_)
    {
        LogError("Missing closing tag for %s", ForLog(open_->GetName()).c_str());
        return false;
    }
    if (!rest.empty())
    {
        LogError("TempTag Content is not empty");
        return false;
    }
    return true;
}

void XMLParser::AddDeclarationElement(std::string_view text)
{
    // The element has no name. Its content is everything between "<" and ">", the "!" included, so
    // "!DOCTYPE html" is stored as content and also sets docType_ to "html".
    auto* element = new (arena_) XMLElement();
    element->content_.assign(text);
    const std::size_t space = text.find(' ');
    if (space != std::string_view::npos && text.substr(0, space) == "!DOCTYPE")
        doc_.docType_.assign(text.substr(space + 1));
    doc_.root_.AppendChild(element);
}

bool XMLParser::ParseTag(std::string_view tag, std::string_view gathered)
{
    if (tag.empty())
    {
        LogError("XML::ParseTag empty tag");
        return false;
    }
    // gathered is the text that came before this tag. It belongs to open_, either as content
    // before a child or as the last content when open_ closes.
    gathered = TrimForTag(gathered);

    std::string_view body = tag;
    bool declaration = false;
    if (body.front() == '?')
    {
        declaration = true;
        // For "?xml version="1.0"?", size - 2 removes the "?" at each end and leaves "xml
        // version="1.0"".
        body = SubStr(body, 1, body.size() - 2);
        if (body.substr(0, 3) != "xml")
        {
            LogError("XML::ParseTag no xml signature");
            return false;
        }
    }
    else if (body.starts_with("![CDATA["))
    {
        // At least 10 bytes are needed: the 8 of "![CDATA[" and the closing "]]". Only the text
        // between them is stored; any text gathered before the CDATA is not added to the element.
        if (body.size() < 10 || !body.ends_with("]]"))
        {
            LogError("XML::ParseTag CDATA not closed correctly");
            return false;
        }
        if (!open_)
        {
            LogError("XML::ParseTag CDATA without enclosing element");
            return false;
        }
        open_->SetCData(body.substr(8, body.size() - 10));
        return true;
    }

    bool closing = false;
    bool empty = false;
    if (body.front() == '/')
    {
        closing = true;
        body = SubStr(body, 1, body.size() - 1);
    }
    if (!body.empty() && body.back() == '/')
    {
        empty = true;
        body.remove_suffix(1);
    }

    std::string_view name;
    if (!SplitNameAndAttributes(body, name))
        return false;

    if (declaration)
    {
        // A later declaration replaces an earlier one entirely: children, content and attributes
        // are reset before the new name and attributes are stored.
        XMLElement& decl = doc_.declaration_;
        decl.DeleteChildren();
        decl.content_.clear();
        decl.cdata_ = 0;
        decl.name_.assign(name);
        BuildAttributeBlock();
        decl.AssignAttributes(attrBlock_.data(), static_cast<std::uint32_t>(attrBlock_.size()),
                              static_cast<std::uint32_t>(attrs_.size()), nullptr);
        return true;
    }

    // The first element tag opens the top-level element, which pending_ holds until ParseText
    // attaches it to the root after a successful run. A failed parse therefore attaches no
    // top-level element.
    if (!open_)
    {
        // A later top-level element replaces an earlier one.
        doc_.pending_ = MakeElement(name);
        open_ = doc_.pending_.get();
        depth_ = 1;
        return Include(*open_);
    }

    if (empty)
    {
        if (!DepthAllows(name))
            return false;
        // An empty element becomes a child straight away, and open_ does not change.
        XMLElement* element = MakeElement(name).release();
        open_->AppendChild(element);
        return Include(*element);
    }

    if (closing)
    {
        // A closing tag must name the innermost open element exactly; any attributes it carries
        // are split but not used.
        if (name != open_->name_)
        {
            LogError("mismatching closed tag! (%s != %s)", ForLog(open_->name_).c_str(), ForLog(name).c_str());
            return false;
        }
        // An element that holds CDATA takes no further text at its closing tag.
        if (!open_->IsCData() && !gathered.empty())
            AppendContent(*open_, gathered);
        open_ = open_->parent_;
        --depth_;
        return true;
    }

    if (!DepthAllows(name))
        return false;
    // Text before a child's opening tag is added to the parent first, and later text is appended
    // to it. For example, "<a>x<b></b>y</a>" gives a the content "xy", with no record of where b
    // stood.
    AppendContent(*open_, gathered);
    XMLElement* element = MakeElement(name).release();
    open_->AppendChild(element);
    open_ = element;
    ++depth_;
    return Include(*element);
}

bool XMLParser::DepthAllows(std::string_view name)
{
    if (depth_ < XMLDocument::kMaxDepth)
        return true;
    LogError("XML::ParseTag elements nested deeper than %d levels (%s)", XMLDocument::kMaxDepth,
             ForLog(name).c_str());
    return false;
}

// Name up to the first space outside quotes; then attributes separated by
// runs of spaces. A value ends before the last space of the run after it.
bool XMLParser::SplitNameAndAttributes(std::string_view body, std::string_view& name)
{
    // Both lists are reused from tag to tag; the index is cleared only when it was built.
    attrs_.clear();
    if (!attrIndex_.empty())
        attrIndex_.clear();
    const std::size_t n = body.size();
    const char* const s = body.data();
    std::size_t nameEnd = std::string_view::npos;
    std::size_t attrStart = 0;
    std::size_t i = 0;
    while (i < n)
    {
        const char c = s[i];
        // A quoted part is skipped whole, so spaces inside it do not split anything: a="1 2" b='3'
        // gives two attributes.
        if (c == '"' || c == '\'')
        {
            const void* close = std::memchr(s + i + 1, c, n - i - 1);
            if (!close)
            {
                LogError("Parse error - no closing '\"'");
                return false;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(close) - s) + 1;
            continue;
        }
        if (c != ' ')
        {
            ++i;
            continue;
        }
        const std::size_t runStart = i;
        while (i < n && s[i] == ' ')
            ++i;
        if (nameEnd == std::string_view::npos)
            nameEnd = runStart;
        else if (!AddRawAttribute(body, attrStart, runStart, i - 1))
            return false;
        attrStart = i;
    }
    // A tag with no space outside quotes is all name and has no attributes.
    if (nameEnd == std::string_view::npos)
    {
        name = body;
        return true;
    }
    name = body.substr(0, nameEnd);
    if (attrStart < n)
        return AddRawAttribute(body, attrStart, n, n);
    return true;
}

bool XMLParser::AddRawAttribute(std::string_view body, std::size_t start, std::size_t end, std::size_t valueEnd)
{
    // The "=" must lie before end, where the space run starts. An attribute without one fails the
    // whole tag.
    const void* eqp = std::memchr(body.data() + start, '=', body.size() - start);
    if (!eqp)
    {
        LogError("no param set (kein '=') ");
        return false;
    }
    const auto eq = static_cast<std::size_t>(static_cast<const char*>(eqp) - body.data());
    if (eq >= end)
    {
        LogError("no param set ('=' zuweit weg)");
        return false;
    }
    const std::string_view name = Unquote(body.substr(start, eq - start));
    const std::string_view value = Unquote(body.substr(eq + 1, valueEnd - eq - 1));
    // Example: a=1 b=2 a=3 keeps two attributes, with a first and holding 3.
    if (attrs_.size() < 16)
    {
        for (RawAttribute& a : attrs_)
        {
            if (a.name == name)
            {
                a.value = value;
                return true;
            }
        }
    }
    else
    {
        // The index is filled from the existing list the first time it is needed, and try_emplace
        // then keeps it current for each new name.
        if (attrIndex_.empty())
            for (std::size_t k = 0; k < attrs_.size(); ++k)
                attrIndex_.emplace(attrs_[k].name, k);
        auto [it, added] = attrIndex_.try_emplace(name, attrs_.size());
        if (!added)
        {
            attrs_[it->second].value = value;
            return true;
        }
    }
    attrs_.push_back({name, value});
    return true;
}

std::unique_ptr<XMLElement> XMLParser::MakeElement(std::string_view name)
{
    std::unique_ptr<XMLElement> element(new (arena_) XMLElement());
    element->name_.assign(name);
    if (attrs_.empty())
        return element;
    std::size_t size = 0;
    bool plain = true;
    for (const RawAttribute& a : attrs_)
    {
        // Each attribute takes 8 bytes for its two uint32 lengths, then its name and value bytes:
        // id="7" takes 8 + 2 + 1 = 11 bytes.
        size += 8 + a.name.size() + a.value.size();
        plain = plain && !NeedsEntityWork(a.value);
    }
    if (plain)
    {
        // Values that need no entity work go straight into the element.
        char* out = static_cast<char*>(arena_.Allocate(size));
        element->attrs_ = out;
        element->attrBytes_ = static_cast<std::uint32_t>(size);
        element->attrCount_ = static_cast<std::uint32_t>(attrs_.size());
        for (const RawAttribute& a : attrs_)
        {
            const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(a.name.size()),
                                              static_cast<std::uint32_t>(a.value.size())};
            std::memcpy(out, lengths, sizeof lengths);
            out += sizeof lengths;
            std::memcpy(out, a.name.data(), a.name.size());
            out += a.name.size();
            std::memcpy(out, a.value.data(), a.value.size());
            out += a.value.size();
        }
        return element;
    }
    // Otherwise the block is built in attrBlock_ with the same layout and passed to
    // AssignAttributes along with the arena.
    BuildAttributeBlock();
    element->AssignAttributes(attrBlock_.data(), static_cast<std::uint32_t>(attrBlock_.size()),
                              static_cast<std::uint32_t>(attrs_.size()), &arena_);
    return element;
}

// Values are decoded as read and stored encoded; most need neither.
void XMLParser::BuildAttributeBlock()
{
    attrBlock_.clear();
    for (const RawAttribute& a : attrs_)
    {
        std::string_view value = a.value;
        if (NeedsEntityWork(value))
        {
            valueScratch_ = EncodeEntities(DecodeEntities(value));
            value = valueScratch_;
        }
        const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(a.name.size()),
                                          static_cast<std::uint32_t>(value.size())};
        attrBlock_.append(reinterpret_cast<const char*>(lengths), sizeof lengths);
        attrBlock_.append(a.name);
        attrBlock_.append(value);
    }
}

// New text is decoded once and added to what the element holds.
void XMLParser::AppendContent(XMLElement& element, std::string_view text)
{
    if (text.empty())
        return;
    AppendDecodedContent(element.content_, text);
    element.cdata_ = 0;
}

bool XMLParser::Include(XMLElement& element)
{
    // Only an element named exactly "xs:include" with a non-empty schemaLocation loads a file. The
    // location is taken relative to the folder of this document's base path.
    if (element.name_ != "xs:include")
        return true;
    const std::string location = element.GetAttribute("schemaLocation");
    if (location.empty())
        return true;

    const std::string path = IO::PathJoin(IO::DirectoryOf(doc_.basePath_, kSeparators), location, kSeparators);
    const std::string key = IncludeKey(path);
    IncludeRegistry& registry = Includes();
    // A file already recorded as done is skipped without loading, even when a different document
    // included it earlier.
    if (registry.done.count(key))
        return true;
    if (IsActive(key))
    {
        LogWarning("xs:include (%s) is already being loaded and is skipped", ForLog(location).c_str());
        return true;
    }
    if (registry.depth >= XMLDocument::kMaxIncludeDepth)
    {
        LogError("xs:include (%s) nested deeper than %d files", ForLog(location).c_str(),
                 XMLDocument::kMaxIncludeDepth);
        LogError("xs::include (%s) failed", ForLog(location).c_str());
        return false;
    }

    // The included document gets this document's base path, so its own includes resolve against
    // the same folder, not against the included file's folder.
    XMLDocument included;
    included.SetBasePath(doc_.basePath_);
    bool ok;
    {
        // The key stays on the chain and the depth stays raised for exactly the nested Load, so an
        // include inside it that names any file on the chain is skipped.
        ActiveInclude active(key);
        ++registry.depth;
        IO::FileStream stream(path.c_str(), IO::kModeRead);
        ok = included.Load(stream);
        --registry.depth;
    }
    if (!ok)
    {
        LogError("xs::include (%s) failed", ForLog(location).c_str());
        return false;
    }
    // Only a successful load is recorded, so a file that failed would be tried again by a later
    // include; for this one, the failure has already ended the parse.
    registry.done.insert(key);
    // The included file's root children, which are its declarations and its top-level element,
    // move to this document's root.
    included.root_.MoveChildrenTo(doc_.root_);
    return true;
}

XMLDocument::XMLDocument() = default;

XMLDocument::~XMLDocument() = default;

// Resets everything a parse fills, so Load and Parse start from an empty document; basePath_ is
// kept.
void XMLDocument::Clear()
{
    root_.DeleteChildren();
    root_.content_.clear();
    root_.ClearAttributes();
    declaration_.DeleteChildren();
    declaration_.ClearAttributes();
    declaration_.name_.clear();
    declaration_.content_.clear();
    declaration_.cdata_ = 0;
    docType_.clear();
    pending_.reset();
}

bool XMLDocument::LoadFile(const std::string& path)
{
    // The file stays on the active chain for the whole load, so an include that leads back to it
    // is skipped instead of loaded again.
    ActiveInclude active(IncludeKey(path));
    IO::FileStream stream(path.c_str(), IO::kModeRead);
    return Load(stream);
}

bool XMLDocument::Load(IO::IIOStream& stream)
{
    Clear();
    if (!stream.IsOpen())
        return false;
    const std::int64_t size = stream.GetSize();
    // A negative size is refused along with anything above kMaxInputSize, before any buffer is
    // allocated.
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxInputSize)
    {
        LogError("XMLDocument::Load file too large (%lld bytes, at most %zu)", static_cast<long long>(size),
                 kMaxInputSize);
        stream.Close();
        return false;
    }
    // The buffer has one byte more than the size, so an empty file still gets one. Only the bytes
    // that actually arrived are parsed.
    auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size) + 1);
    const std::uint32_t got = size > 0 ? stream.Read(buffer.get(), static_cast<std::uint32_t>(size)) : 0;
    stream.Close();
    return Parse(std::string_view(buffer.get(), got));
}

bool XMLDocument::Parse(std::string_view bytes)
{
    Clear();
    if (bytes.size() > kMaxInputSize)
    {
        LogError("XMLDocument::Load file too large (%zu bytes, at most %zu)", bytes.size(), kMaxInputSize);
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // After the FF FE mark, each pair of bytes forms one UTF-16 unit, low byte first, and an odd
    // last byte is ignored: 3C 00 61 00 gives "<a".
    if (bytes.size() > 1 && b[0] == 0xFF && b[1] == 0xFE)
    {
        const std::size_t units = (bytes.size() - 2) / 2;
        std::u16string wide(units, u'\0');
        for (std::size_t i = 0; i < units; ++i)
            wide[i] = static_cast<char16_t>(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
        const std::string text = Utf16ToUtf8(wide);
        return ParseText(text);
    }
    return ParseText(bytes);
}

bool XMLDocument::ParseText(std::string_view text)
{
    XMLParser parser(*this);
    const bool ok = parser.Run(text);
    // Only a successful run attaches the top-level element; otherwise the reset drops it.
    if (ok && pending_)
        root_.AppendChild(pending_.release());
    pending_.reset();
    return ok;
}

// The root's children, which are declarations and the top-level element, are asked in order, and
// the first non-null answer wins.
XMLElement* XMLDocument::FindElement(std::string_view name)
{
    for (XMLElement* child : root_)
        if (XMLElement* found = child->FindElement(name))
            return found;
    return nullptr;
}

} // namespace Zubo::Strings
