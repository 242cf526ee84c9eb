/*
 * Checks the XML reader through XMLDocument and XMLElement. It covers parsing from strings, files
 * and streams, and where attributes, entities, CDATA, comments and top-level items end up in the
 * tree. It also covers which malformed inputs fail and what they log, the depth, size and include
 * caps, and element editing and copying. Most string tests go through ParseExact, and each failure
 * case runs under its own LogCapture so its messages can be checked. The file tests use the
 * XmlFiles fixture, which makes a fresh temporary folder the current folder so relative include
 * paths resolve inside it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "io/IIOStream.h"
#include "io/MemoryStream.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "support/LogCapture.h"

namespace
{

using Zubo::Strings::XMLDocument;
using Zubo::Strings::XMLElement;

// Parses from a heap block of exactly the input's size, so that a read past
// the end shows under AddressSanitizer.
bool ParseExact(XMLDocument& doc, const std::string& text)
{
    // No terminating zero is added, so the parser has to stop at the view's length; for the empty
    // inputs memcpy copies nothing.
    std::unique_ptr<char[]> block(new char[text.size()]);
    std::memcpy(block.get(), text.data(), text.size());
    // The string_view carries the length explicitly, so nothing past the block is part of the
    // input.
    return doc.Parse(std::string_view(block.get(), text.size()));
}

TEST(Xml, DeclarationAttributesAndContent)
{
    XMLDocument doc;
    // Mixes apostrophe, double-quoted and unquoted values with CR LF breaks and a tab, exercising
    // both quote stripping and content trimming.
    ASSERT_TRUE(ParseExact(doc, "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
                                "<A x='1' y=\"2\" z=3 q=\"'w'\">\r\n\thello\r\n</A>\r\n"));
    // The root is a container: only A hangs under it, while the declaration is reached through
    // GetDeclaration.
    ASSERT_EQ(doc.GetRoot().GetChildCount(), 1u) << "the declaration is not in the tree";
    EXPECT_EQ(doc.GetDeclaration().GetName(), "xml");
    EXPECT_EQ(doc.GetDeclaration().GetAttribute("encoding"), "ISO-8859-1");
    XMLElement* a = doc.FindElement("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, doc.GetRoot().FirstChild());
    EXPECT_EQ(a->GetParent(), &doc.GetRoot());
    EXPECT_EQ(a->GetAttribute("x"), "1");
    EXPECT_EQ(a->GetAttribute("y"), "2");
    EXPECT_EQ(a->GetAttribute("z"), "3");
    EXPECT_EQ(a->GetAttribute("q"), "w") << "double quotes, then apostrophes come off";
    EXPECT_EQ(a->GetContent(), "\r\n\thello") << "leading breaks and tab stay, trailing CR LF go";
    EXPECT_FALSE(a->IsCData());
}

TEST(Xml, AttributeSpacingAndDuplicates)
{
    XMLDocument doc;
    // A second space belongs to the value before it, which then keeps its quotes.
    ASSERT_TRUE(ParseExact(doc, "<A x='1'  y='2' x='3' w='a b'></A>"));
    const XMLElement* a = doc.FindElement("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetAttributeCount(), 3u);
    // Attributes() iterates in insertion order, so x is still first even though a later x replaced
    // its value.
    EXPECT_EQ((*a->Attributes().begin()).name, "x");
    EXPECT_EQ(a->GetAttribute("x"), "3") << "a repeated name keeps its place and takes the last value";
    EXPECT_EQ(a->GetAttribute("y"), "2");
    EXPECT_EQ(a->GetAttribute("w"), "a b");

    // The same document is reused; this Parse replaces the earlier tree.
    ASSERT_TRUE(ParseExact(doc, "<A x='1'  y='2'></A>"));
    // With two spaces before y, x is read as "'1' ", keeping its quotes and the extra space.
    EXPECT_EQ(doc.FindElement("A")->GetAttribute("x"), "'1' ");

    // Many attributes of one name still end as one.
    std::string many = "<A";
    // Forty attributes over twenty names k0..k19, so i and i+20 share a name and each name ends
    // with value i+20: for k3 that is 23.
    for (int i = 0; i < 40; ++i)
        many += " k" + std::to_string(i % 20) + "='" + std::to_string(i) + "'";
    ASSERT_TRUE(ParseExact(doc, many + "></A>"));
    ASSERT_EQ(doc.FindElement("A")->GetAttributeCount(), 20u);
    EXPECT_EQ(doc.FindElement("A")->GetAttribute("k3"), "23");
}

TEST(Xml, Entities)
{
    XMLDocument doc;
    ASSERT_TRUE(ParseExact(doc, "<R>"
                                "<A v='&amp;lt;' w='&AMP;' g='&amp;gt;' q='&quot;&apos;&Lt;' n='&#65;'>fish &amp; chips</A>"
                                "<B>a &lt;b &amp;gt; &AMP; &#65; &x&lt; tail &no end</B>"
                                "</R>"));
    const XMLElement* a = doc.FindElement("A");
    ASSERT_NE(a, nullptr);
    // v is stored as "&amp;lt;" and GetAttribute decodes only one level, giving "&lt;".
    EXPECT_EQ(a->GetAttribute("v"), "&lt;");
    EXPECT_EQ((*a->Attributes().begin()).value, "&amp;lt;") << "values are stored encoded";
    // Entity names in values match regardless of case: "&AMP;" and "&Lt;" decode like their
    // lowercase forms.
    EXPECT_EQ(a->GetAttribute("w"), "&");
    EXPECT_EQ(a->GetAttribute("g"), ">");
    EXPECT_EQ(a->GetAttribute("q"), "\"'<");
    // Numeric references are not decoded in values: "&#65;" comes back as written.
    EXPECT_EQ(a->GetAttribute("n"), "&#65;");
    EXPECT_EQ(a->GetContent(), "fish & chips");
    // In content each entity is decoded on its own, so "&amp;gt;" gives "&gt;";
    // an "&" without a ";" drops the rest.
    EXPECT_EQ(doc.FindElement("B")->GetContent(), "a <b &gt; & &#65; &x< tail ");
}

TEST(Xml, CDataAndMixedContent)
{
    XMLDocument doc;
    // The CDATA body ends at the "]]>" that closes it, so one "]" stays in A's content and nothing
    // inside is decoded. In B, "x &amp;lt;" decodes to "x &lt;", "y" before <E/> is lost, and q, z
    // and w remain.
    ASSERT_TRUE(ParseExact(doc, "<R><A><![CDATA[a<b>&amp;]]]></A>"
                                "<B>x &amp;lt;<C></C>y<E/>q<D></D>z<!-- note -->w</B></R>"));
    const XMLElement* a = doc.FindElement("A");
    EXPECT_EQ(a->GetContent(), "a<b>&amp;]");
    EXPECT_TRUE(a->IsCData());
    // Each piece of text is decoded once, whatever stands between the pieces;
    // text before an empty-element tag is dropped, text around a comment kept.
    EXPECT_EQ(doc.FindElement("B")->GetContent(), "x &lt;qzw");
}

TEST(Xml, CommentsDoctypeAndTopLevel)
{
    XMLDocument doc;
    // Begins with the UTF-8 byte order mark, which must not become content or a node.
    ASSERT_TRUE(ParseExact(doc, "\xEF\xBB\xBF<!-- first -->\n"
                                "<!DOCTYPE root [<!ENTITY e 'v'>]>\n"
                                "<Old></Old>\n"
                                "<R><!-- inner > <I/> --></R>\n"));
    const XMLElement& root = doc.GetRoot();
    // Four children: the first comment, the DOCTYPE, the comment found inside R, and R itself; Old
    // was replaced.
    ASSERT_EQ(root.GetChildCount(), 4u);
    // Comments and the DOCTYPE are unnamed nodes whose content is the tag text between "<" and
    // ">".
    EXPECT_EQ(root.GetChild(0)->GetName(), "");
    EXPECT_EQ(root.GetChild(0)->GetContent(), "!-- first --");
    EXPECT_EQ(root.GetChild(1)->GetContent(), "!DOCTYPE root [<!ENTITY e 'v'>]");
    // GetDocType gives that text without its "!DOCTYPE " prefix.
    EXPECT_EQ(doc.GetDocType(), "root [<!ENTITY e 'v'>]");
    // A comment ends at its first ">" and goes to the root wherever it stands.
    EXPECT_EQ(root.GetChild(2)->GetContent(), "!-- inner ");
    EXPECT_EQ(root.GetChild(3)->GetName(), "R") << "only the last top-level element remains";
    EXPECT_EQ(doc.FindElement("Old"), nullptr);
    // Because the comment ended at its first ">", the "<I/>" after it is parsed as a real element
    // inside R.
    EXPECT_NE(doc.FindElement("I"), nullptr);
}

TEST(Xml, FindElementWalksInDocumentOrder)
{
    XMLDocument doc;
    ASSERT_TRUE(ParseExact(doc, "<R><A><X n='1'/></A><X n='2'></X><B><C><X n='3'/></C></B></R>"));
    // The search is depth first: the X inside A is found before A's sibling X.
    EXPECT_EQ(doc.FindElement("X")->GetAttribute("n"), "1");
    // FindElement on an element searches only beneath it, reaching the X two levels down inside C.
    EXPECT_EQ(doc.FindElement("C")->FindElement("X")->GetAttribute("n"), "3");
    EXPECT_EQ(doc.FindElement("Y"), nullptr);

    const XMLElement* r = doc.FindElement("R");
    std::vector<std::string> names;
    // NextSibling chaining and the range-for both give only R's direct children, skipping the
    // nested X elements.
    for (XMLElement* e = r->FirstChild(); e; e = e->NextSibling())
        names.push_back(e->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "X", "B"}));
    names.clear();
    for (XMLElement* e : *r)
        names.push_back(e->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "X", "B"}));
}

TEST(Xml, FailuresAreLoggedWithTheirMessages)
{
    struct Case
    {
        std::string input;
        std::vector<std::string> messages;
    };
    std::string unterminated;
    // Three thousand copies of "<!]>" make an input of many declarations that never close, enough
    // to reach the limit on them.
    for (int i = 0; i < 3000; ++i)
        unterminated += "<!]>";
    // Each case lists fragments that log.Contains must find, spelled exactly as the reader logs
    // them.
    const std::vector<Case> cases = {
        {"<A></B>", {"mismatching closed tag! (A != B)", "Error parsing tag (/B)"}},
        {"<A>", {"Missing closing tag for A"}},
        {"<A/>", {"Missing closing tag for A"}},
        {"<R><A></R>", {"mismatching closed tag! (A != R)"}},
        {"<A x></A>", {"no param set (kein '=') ", "Error parsing tag (A x)"}},
        {"<A x y=1></A>", {"no param set ('=' zuweit weg)"}},
        {"<A x='1></A>", {"Parse error - no closing '\"'"}},
        {"<A<B>", {"Parse Error: Tag not closed A"}},
        {"<></>", {"XML::ParseTag empty tag"}},
        {"<?php x?><A></A>", {"XML::ParseTag no xml signature"}},
        {"<?><A></A>", {"SubStr Offset zu gross!", "L\xC3\xA4nge zu gross", "XML::ParseTag no xml signature"}},
        {"<A><![CDATA[x]] ></A>", {"XML::ParseTag CDATA not closed correctly"}},
        {"<![CDATA[x]]><A></A>", {"XML::ParseTag CDATA without enclosing element"}},
        {"<A></A>junk\r\n", {"TempTag Content is not empty"}},
        {"<A></A>\n\t", {"TempTag Content is not empty"}},
        // Unterminated comments, CDATA and tags end at the end of the input.
        {"<A><!-- never closed", {"Missing closing tag for A"}},
        {"<A><!DOCTYPE [x", {"Missing closing tag for A"}},
        {"<A><![CDATA[abc]", {"Missing closing tag for A"}},
        {"<A><B x='1' ", {"Missing closing tag for A"}},
        // Tag text goes to the log as data, never as a format.
        {"<A></%s%n%s>", {"mismatching closed tag! (A != %s%n%s)"}},
        // Each of these declarations would scan to the end of the input.
        {unterminated, {"too many unterminated declarations"}},
    };
    for (const Case& c : cases)
    {
        // Only the first 40 characters label the trace, keeping the 12000-byte case readable.
        SCOPED_TRACE(c.input.substr(0, 40));
        // The capture is built anew for every case, so each case is checked against a fresh
        // capture.
        TestSupport::LogCapture log;
        XMLDocument doc;
        EXPECT_FALSE(ParseExact(doc, c.input));
        for (const std::string& m : c.messages)
            EXPECT_TRUE(log.Contains(m)) << "missing: " << m;
        // Every failing parse must leave no A in the tree, even when A was opened.
        EXPECT_EQ(doc.FindElement("A"), nullptr) << "the unfinished element is dropped";
    }
}

TEST(Xml, LenientInputsThatLoad)
{
    // Empty input, trailing whitespace, an unfinished tag or comment after a complete element, and
    // a bare ">" in content all parse successfully.
    for (const char* input : {"", "  \r\n", "<A></A>  \r\n\r\n", "<A></A><B", "<A></A><!-- open",
                              "<A>a > b</A>"})
    {
        SCOPED_TRACE(input);
        XMLDocument doc;
        EXPECT_TRUE(ParseExact(doc, input));
    }
    XMLDocument doc;
    ASSERT_TRUE(ParseExact(doc, "<A>a > b</A>"));
    EXPECT_EQ(doc.FindElement("A")->GetContent(), "a > b");
}

TEST(Xml, NestingDepthIsCapped)
{
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<e>";
        for (int i = 0; i < depth; ++i)
            s += "</e>";
        return s;
    };
    XMLDocument doc;
    // Exactly kMaxDepth levels still parse, and cloning a tree that deep must work too.
    ASSERT_TRUE(ParseExact(doc, nested(XMLDocument::kMaxDepth)));
    std::unique_ptr<XMLElement> copy = doc.GetRoot().Clone();
    EXPECT_NE(copy->FindElement("e"), nullptr);

    TestSupport::LogCapture log;
    EXPECT_FALSE(ParseExact(doc, nested(XMLDocument::kMaxDepth + 1)));
    // The logged text names 1000 levels, so this check assumes kMaxDepth is 1000.
    EXPECT_TRUE(log.Contains("nested deeper than 1000 levels"));
    std::string leaf = nested(XMLDocument::kMaxDepth);
    // Puts <x/> before the first closing tag, inside the deepest e, adding one level past the cap.
    leaf.insert(leaf.find("</e>"), "<x/>");
    EXPECT_FALSE(ParseExact(doc, leaf)) << "an empty-element tag counts as a level";
}

TEST(Xml, InputSizeIsCapped)
{
    TestSupport::LogCapture log;
    XMLDocument doc;
    // One byte over the cap, all spaces, parsed straight from the string.
    const std::string huge(XMLDocument::kMaxInputSize + 1, ' ');
    EXPECT_FALSE(doc.Parse(huge));
    EXPECT_TRUE(log.Contains("too large"));
}

TEST(Xml, Utf16LittleEndianWithByteOrderMark)
{
    const std::u16string text = u"<A v='\u00E4'>\u20AC \U0001F600</A>";
    std::string bytes = "\xFF\xFE";
    // Each UTF-16 code unit is written low byte first after the FF FE mark; the character outside
    // the basic plane takes two surrogate units.
    for (char16_t u : text)
    {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    bytes += 'x'; // an odd trailing byte is ignored
    XMLDocument doc;
    ASSERT_TRUE(ParseExact(doc, bytes));
    // Values come out as UTF-8, so the expected strings are the UTF-8 bytes of the same
    // characters.
    EXPECT_EQ(doc.FindElement("A")->GetAttribute("v"), "\xC3\xA4");
    EXPECT_EQ(doc.FindElement("A")->GetContent(), "\xE2\x82\xAC \xF0\x9F\x98\x80");
}

TEST(Xml, ElementEditingAndCopies)
{
    XMLElement a("A");
    // SetAttribute stores the value entity-encoded, and GetAttribute decodes it back.
    a.SetAttribute("k", "<&>");
    EXPECT_EQ((*a.Attributes().begin()).value, "&lt;&amp;&gt;");
    EXPECT_EQ(a.GetAttribute("k"), "<&>");
    // Setting k again replaces its value without adding an entry, so the count is 2 with j.
    a.SetAttribute("k", "v");
    a.SetAttribute("j", "");
    ASSERT_EQ(a.GetAttributeCount(), 2u);
    EXPECT_EQ(a.GetAttribute("k"), "v");
    EXPECT_TRUE(a.HasAttribute("j"));
    // HasAttribute matches names case-sensitively.
    EXPECT_FALSE(a.HasAttribute("J"));
    // A missing attribute reads as an empty string, the same as j's stored empty value.
    EXPECT_EQ(a.GetAttribute("missing"), "");

    // SetCData marks the element as CDATA; the SetContent call after it clears the mark.
    a.SetCData("x&amp;");
    EXPECT_TRUE(a.IsCData());
    // With true, SetContent decodes: "&amp;" becomes "&" and the unterminated "&lt" at the end is
    // dropped.
    a.SetContent("x&amp;y&lt", true);
    EXPECT_EQ(a.GetContent(), "x&y");
    EXPECT_FALSE(a.IsCData());
    // With false, the text is stored exactly as given.
    a.SetContent("x&amp;", false);
    EXPECT_EQ(a.GetContent(), "x&amp;");

    // These raw pointers are never deleted here, so the element they are added to takes them over.
    auto* b = new XMLElement("B");
    a.AddChild(b);
    b->AddChild(new XMLElement("C"));
    a.AddChild(new XMLElement("D"));
    EXPECT_EQ(b->GetParent(), &a);
    EXPECT_EQ(b->NextSibling()->GetName(), "D");
    // GetChild(1) is D, the last child, so it has no next sibling.
    EXPECT_EQ(a.GetChild(1)->NextSibling(), nullptr);

    std::unique_ptr<XMLElement> clone = b->Clone();
    EXPECT_EQ(clone->GetParent(), nullptr) << "a clone may outlive its tree";
    // The cloned child points at the clone, not at the original b.
    EXPECT_EQ(clone->FirstChild()->GetParent(), clone.get());
    EXPECT_EQ(clone->NextSibling(), nullptr);

    // The copy constructor copies the whole subtree: C's grandparent is the copy itself.
    XMLElement copy(a);
    EXPECT_EQ(copy.GetChildCount(), 2u);
    EXPECT_EQ(copy.FindElement("C")->GetParent()->GetParent(), &copy);
    EXPECT_EQ(copy.GetAttribute("k"), "v");

    // Assigning a descendant to its ancestor copies before it deletes.
    a = *b;
    EXPECT_EQ(a.GetName(), "B");
    ASSERT_EQ(a.GetChildCount(), 1u);
    EXPECT_EQ(a.FirstChild()->GetName(), "C");
    // The child that came from b is reparented to a.
    EXPECT_EQ(a.FirstChild()->GetParent(), &a);

    XMLElement target("T");
    // MoveChildrenTo empties the source, reparents each moved child and keeps the sibling links
    // between them.
    copy.MoveChildrenTo(target);
    EXPECT_EQ(copy.GetChildCount(), 0u);
    ASSERT_EQ(target.GetChildCount(), 2u);
    EXPECT_EQ(target.GetChild(1)->GetParent(), &target);
    EXPECT_EQ(target.FirstChild()->NextSibling(), target.GetChild(1));
}

// Files in a folder of their own that is the current folder while a test
// runs, as the program folder is for the game.
class XmlFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder.
        char pattern[] = "/tmp/corvanta-xml-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        old_ = std::filesystem::current_path();
        // Relative paths given to LoadFile and in schemaLocation resolve against this folder.
        std::filesystem::current_path(dir_);
    }
    void TearDown() override
    {
        // The old folder is restored before deleting, so the process is not left in a removed
        // folder.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::path(dir_) / name;
        // Creates any subfolder in the name, such as parts/.
        std::filesystem::create_directories(path.parent_path());
        // The temporary ofstream flushes and closes at the end of the statement, so the file is
        // complete before any load.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Names of the root's direct children; comment nodes show as empty strings.
    static std::vector<std::string> RootNames(const XMLDocument& doc)
    {
        std::vector<std::string> names;
        for (XMLElement* e : doc.GetRoot())
            names.push_back(e->GetName());
        return names;
    }

    std::string dir_;
    std::filesystem::path old_;
};

TEST_F(XmlFiles, LoadFromFilesAndStreams)
{
    Write("plain.xml", "<A v='1'></A>");
    XMLDocument doc;
    EXPECT_TRUE(doc.LoadFile("plain.xml"));
    EXPECT_EQ(doc.FindElement("A")->GetAttribute("v"), "1");

    const std::string text = "<B w='2'></B>";
    Zubo::IO::MemoryStream stream;
    // A read-only MemoryStream over the text's bytes.
    ASSERT_TRUE(stream.Open(text.data(), static_cast<std::uint32_t>(text.size()), Zubo::IO::kModeRead));
    EXPECT_TRUE(doc.Load(stream));
    EXPECT_EQ(doc.FindElement("A"), nullptr) << "every load starts afresh";
    EXPECT_EQ(doc.FindElement("B")->GetAttribute("w"), "2");
    EXPECT_FALSE(stream.IsOpen()) << "the stream is closed after reading";
    EXPECT_FALSE(doc.Load(stream)) << "a closed stream fails";

    TestSupport::LogCapture log;
    EXPECT_FALSE(doc.LoadFile("missing.xml"));
    EXPECT_TRUE(log.Lines().empty()) << "a file that cannot be opened fails quietly";
    EXPECT_EQ(doc.FindElement("A"), nullptr);
}

TEST_F(XmlFiles, IncludesJoinTheRootWhereTheyStand)
{
    // The schemaLocation begins with "/", yet it names parts/p.xml under the current folder.
    Write("main.xml", "<!-- a --><Main><xs:include schemaLocation='/parts/p.xml'/><After/></Main>");
    Write("parts/p.xml", "<!-- p --><Part n='1'><Q/></Part>");
    XMLDocument doc;
    ASSERT_TRUE(doc.LoadFile("main.xml"));
    // The included file's top-level items join the root ahead of Main: main's comment, p's
    // comment, Part, then Main. The include tag itself stays inside Main.
    EXPECT_EQ(RootNames(doc), (std::vector<std::string>{"", "", "Part", "Main"}));
    EXPECT_EQ(doc.GetRoot().GetChild(1)->GetContent(), "!-- p --");
    EXPECT_EQ(doc.FindElement("Part")->GetParent(), &doc.GetRoot());
    EXPECT_NE(doc.FindElement("Main")->FindElement("xs:include"), nullptr);

    // A file is included once per run, whichever document asks again.
    Write("other.xml", "<Other><xs:include schemaLocation='parts/p.xml'/></Other>");
    XMLDocument other;
    ASSERT_TRUE(other.LoadFile("other.xml"));
    // parts/p.xml was already included by the first document, so no Part appears; "/parts/p.xml"
    // and "parts/p.xml" count as the same file.
    EXPECT_EQ(RootNames(other), (std::vector<std::string>{"Other"}));
}

TEST_F(XmlFiles, SelfAndMutualInclusionLoadOnce)
{
    Write("self.xml", "<Self><xs:include schemaLocation=\"self.xml\"/></Self>");
    XMLDocument doc;
    ASSERT_TRUE(doc.LoadFile("self.xml"));
    // Including itself adds nothing beyond Self.
    EXPECT_EQ(RootNames(doc), (std::vector<std::string>{"Self"}));

    Write("a.xml", "<A><xs:include schemaLocation='b.xml'/></A>");
    Write("b.xml", "<B><xs:include schemaLocation='./a.xml'/></B>");
    ASSERT_TRUE(doc.LoadFile("a.xml"));
    // a includes b, and b's "./a.xml" names a again and is skipped. B joins the root ahead of A.
    EXPECT_EQ(RootNames(doc), (std::vector<std::string>{"B", "A"}));
}

TEST_F(XmlFiles, IncludeFailuresAndDepthCap)
{
    Write("broken.xml", "<R><xs:include schemaLocation='missing.xml'/></R>");
    XMLDocument doc;
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(doc.LoadFile("broken.xml"));
        EXPECT_TRUE(log.Contains("xs::include (missing.xml) failed"));
    }

    // A chain of files each including the next: 16 levels of inclusion load,
    // 17 do not.
    auto chain = [this](const std::string& prefix, int files) {
        // File i includes file i+1, and the last file includes nothing.
        for (int i = 0; i < files; ++i)
        {
            const std::string next = i + 1 < files
                ? "<xs:include schemaLocation='" + prefix + std::to_string(i + 1) + ".xml'/>"
                : "";
            Write(prefix + std::to_string(i) + ".xml", "<L" + std::to_string(i) + ">" + next + "</L" + std::to_string(i) + ">");
        }
    };
    // The main file plus 16 levels of inclusion; every file's element joins the root, so 17
    // children.
    chain("ok", XMLDocument::kMaxIncludeDepth + 1);
    ASSERT_TRUE(doc.LoadFile("ok0.xml"));
    EXPECT_EQ(doc.GetRoot().GetChildCount(), 17u);

    // One file more exceeds the cap, and the whole load fails.
    chain("deep", XMLDocument::kMaxIncludeDepth + 2);
    TestSupport::LogCapture log;
    EXPECT_FALSE(doc.LoadFile("deep0.xml"));
    EXPECT_TRUE(log.Contains("nested deeper than 16 files"));
}

} // namespace
