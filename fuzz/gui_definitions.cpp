// Feeds arbitrary bytes to the GUI as a definitions group: the loader takes
// its colours, builds every definition into a screen with captions from a
// small table and the settings, and the displayer routes input to it and
// draws it through a renderer that draws nothing. Saved definitions are read
// back once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "devices/InputEvent.h"
#include "devices/XFont.h"
#include "devices/XNullRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/Loader.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "services/LocalRegistry.h"
#include "services/SimpleTable.h"
#include "FuzzSupport.h"

namespace
{

using namespace Zubo::Gamebase;

class CellFont final : public XFont
{
public:
    int GetTextWidth(const char* text) const override
    {
        return text ? static_cast<int>(std::strlen(text)) * 7 : 0;
    }
    int GetTextHeight(const char* = nullptr) const override { return 13; }
    int GetCharSpacing() const override { return 1; }
};

Torvex::tInputEvent Record(int type, int a, int b, int value)
{
    Torvex::tInputEvent r;
    r.type = type;
    r.x = static_cast<std::int16_t>(a);
    r.y = static_cast<std::int16_t>(b);
    r.value = value;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();
    Zubo::Strings::XMLDocument doc;
    doc.SetBasePath("/nonexistent-corvanta-fuzz/gui.xml");
    if (!doc.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    Zubo::Strings::XMLElement* group = doc.GetRoot().FirstChild();
    if (!group) return 0;

    XNullRenderer renderer;
    CellFont font;
    Zubo::LocalRegistry settings;
    settings.SetValue("FX.Volume", "50");
    Zubo::Database::SimpleTable table;
    table.AddLanguage(1, 0);
    table.SetCurrentLanguage(1);
    table.Set(0, "Text [FX.Volume]", 1);
    table.Set(1, "[GUI.Language]", 1);

    GUI::GUIComponentDisplayer displayer(nullptr);
    displayer.SetDefaultFont(&font);
    displayer.SetRenderer(&renderer);
    displayer.SetScreenSize(800, 600);
    GUI::Loader loader(&displayer);
    loader.LoadDefinitions(group, &table, &settings);

    // Every named definition, built and put on the displayer.
    for (const Zubo::Strings::XMLElement* definition : *group)
    {
        std::unique_ptr<GUI::GUIComponent> made = loader.Build(definition->GetAttribute("Name"), nullptr);
        if (made) displayer.Add(std::move(made));
    }
    loader.ApplyTexts(displayer);
    settings.SetValue("FX.Volume", "7");
    settings.SetValue("GUI.Language", "1");

    // A little input: moves with both buttons, keys, navigation and a wheel.
    const int moves[][3] = {{5, 5, 0}, {40, 40, 1}, {60, 45, 1}, {60, 45, 0}, {300, 200, 2}, {300, 200, 0}};
    for (const auto& m : moves)
        displayer.OnEvent(Record(Torvex::tInputEvent::MouseMove, m[0], m[1], m[2]));
    for (const int key : {0x0F, 0x1C, 0x39, 0x01, 0xD0, 0xCD})
    {
        displayer.OnEvent(Record(Torvex::tInputEvent::KeyDown, 0, key, 0));
        displayer.OnEvent(Record(Torvex::tInputEvent::KeyUp, 0, key, 0));
    }
    Torvex::tInputEvent typed = Record(Torvex::tInputEvent::KeyTyped, 0, 0, 0xC8);
    displayer.OnEvent(typed);
    displayer.OnEvent(Record(Torvex::tInputEvent::WheelForward, 100, 100, 0));

    displayer.Tick(0.02f);
    {
        GUI::GUIComponentDisplayer::FrameScope frame(displayer);
        displayer.DisplayBackground();
        displayer.Display();
    }

    // Saved definitions read back into fresh components.
    for (std::size_t i = 0; i < displayer.ChildCount(); ++i)
    {
        Zubo::Strings::XMLElement saved("Saved");
        displayer.ChildAt(i)->SaveXML(saved);
        GUI::GUIComponent again;
        again.ParseXML(&saved, nullptr);
    }
    displayer.DeleteAllComponents();
    return 0;
}
