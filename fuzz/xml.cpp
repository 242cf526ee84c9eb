// Feeds arbitrary bytes to the XML reader and walks what it built. Includes
// are looked up in a folder that does not exist, so no input reaches a file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();
    Zubo::Strings::XMLDocument doc;
    doc.SetBasePath("/nonexistent-corvanta-fuzz/doc.xml");
    doc.Parse(std::string_view(reinterpret_cast<const char*>(data), size));

    std::size_t seen = 0;
    std::vector<const Zubo::Strings::XMLElement*> stack{&doc.GetRoot()};
    while (!stack.empty())
    {
        const Zubo::Strings::XMLElement* e = stack.back();
        stack.pop_back();
        for (const Zubo::Strings::XMLElement::AttributeView a : e->Attributes())
            seen += e->GetAttribute(a.name).size() + a.value.size();
        for (const Zubo::Strings::XMLElement* c = e->FirstChild(); c; c = c->NextSibling())
            stack.push_back(c);
    }
    (void)seen;
    (void)doc.FindElement("A");
    std::unique_ptr<Zubo::Strings::XMLElement> copy = doc.GetRoot().Clone();
    Zubo::Strings::XMLElement assigned;
    assigned = *copy;
    // The raw bytes as element content, entities decoded.
    assigned.SetContent(std::string_view(reinterpret_cast<const char*>(data), size), true);
    return 0;
}
