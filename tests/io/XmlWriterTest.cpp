/*
 * Checks XMLWriter, which builds XML text from Open, Attribute, Text, Comment, Element and Close
 * calls and returns it from Finish. The tests call Attribute right after Open and treat each Close
 * as ending the innermost open element. Most tests parse the output back with XMLDocument, so the
 * writer's escaping is judged by what the reader recovers.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "io/XMLWriter.h"

namespace
{

using Zubo::Strings::XMLDocument;
using Zubo::Strings::XMLElement;
using Zubo::Strings::XMLWriter;

TEST(XmlWriter, LayoutSelfClosingTextAndNesting)
{
    XMLWriter w;
    w.Open("Project");
    w.Open("Group");
    w.Attribute("Type", "Image");
    w.Open("Image");
    // An integer value is written as decimal text.
    w.Attribute("Size", 12);
    // An element closed with nothing inside is written self-closing.
    w.Close();
    w.Close();
    w.Open("Value");
    w.Text("x");
    w.Close();
    w.Close();
    w.Close(); // nothing open: ignored
    // Finish puts the UTF-8 declaration first and indents two spaces per nesting level, one
    // element per line.
    EXPECT_EQ(w.Finish(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Project>\n"
                          "  <Group Type=\"Image\">\n"
                          "    <Image Size=\"12\"/>\n"
                          "  </Group>\n"
                          "  <Value>x</Value>\n"
                          "</Project>\n");
}

// Whatever text goes in comes back unchanged through the reader, in
// attributes and in content alike.
TEST(XmlWriter, EscapedTextSurvivesTheReader)
{
    // Covers ampersands, angle brackets, both quote kinds, a tab, multi-byte UTF-8 and percent
    // signs that look like format codes.
    const std::string tricky[] = {"a & b", "<tag>", "say \"hi\"", "it's", "&amp; stays literal", "tab\there",
                                  "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "[FX.Volume] %1%"};
    for (const std::string& text : tricky)
    {
        XMLWriter w;
        w.Open("E");
        w.Attribute("A", text);
        w.Text(text);
        const std::string xml = w.Finish();
        XMLDocument doc;
        ASSERT_TRUE(doc.Parse(xml)) << xml;
        const XMLElement* e = doc.FindElement("E");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetAttribute("A"), text) << xml;
        EXPECT_EQ(e->GetContent(), text) << xml;
    }
}

TEST(XmlWriter, CopiesAParsedTreeWithDecodedValues)
{
    XMLDocument doc;
    ASSERT_TRUE(doc.Parse("<G T=\"a&amp;b\"><C N=\"1\"/><C N=\"&lt;2&gt;\">t&amp;t</C></G>"));
    XMLWriter w;
    // Element writes a parsed subtree using its decoded values and escapes them again, so a second
    // parse yields the same decoded text.
    w.Element(*doc.FindElement("G"));
    XMLDocument again;
    ASSERT_TRUE(again.Parse(w.Finish()));
    const XMLElement* g = again.FindElement("G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetAttribute("T"), "a&b");
    ASSERT_EQ(g->GetChildCount(), 2u);
    EXPECT_EQ(g->GetChild(1)->GetAttribute("N"), "<2>");
    EXPECT_EQ(g->GetChild(1)->GetContent(), "t&t");
}

TEST(XmlWriter, CommentsNeverCloseEarly)
{
    XMLWriter w;
    w.Open("E");
    // The "--" in the comment text must not let the reader end the comment early and lose E.
    w.Comment("a -- b");
    w.Close();
    XMLDocument doc;
    ASSERT_TRUE(doc.Parse(w.Finish()));
    EXPECT_NE(doc.FindElement("E"), nullptr);
}

} // namespace
