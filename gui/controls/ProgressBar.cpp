/*
 * Keeps a value between 0 and a maximum and reports each change to all listeners. It turns the
 * value into a share of the client width, read from "Max" and "Value" in XML. GUIProgressBar draws
 * that share either as a plain rectangle or by repeating a fill picture. The class is registered
 * when the program's statics are set up.
 */
#include "gui/controls/ProgressBar.h"

#include <algorithm>

#include "base/GlobalClassRegistry.h"
#include "devices/XRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/SkinLookup.h"
#include "gui/controls/ControlSupport.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

// The flag exists only so that the registration runs during static initialisation.
const bool registered = Zubo::Gamebase::RegisterGlobalClass<GUIProgressBar>("GUI.ProgressBar");

} // namespace

AbstractProgressBar::AbstractProgressBar()
{
    SetClassName("ProgressBar");
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractProgressBar::Clone() const
{
    return std::make_unique<AbstractProgressBar>(*this);
}

void AbstractProgressBar::SetMaximum(std::uint32_t maximum)
{
    maximum_ = maximum;
    // ValueChanged goes out only when the value had to come down. Changing just the maximum sends
    // nothing.
    if (value_ > maximum_)
    {
        value_ = maximum_;
        OutputToAll(ValueChanged, static_cast<std::intptr_t>(value_));
    }
}

void AbstractProgressBar::SetValue(std::uint32_t value)
{
    value = std::min(value, maximum_);
    // Compared after clamping. With maximum 100 and value 100, SetValue(150) becomes 100 and sends
    // nothing.
    if (value == value_) return;
    value_ = value;
    OutputToAll(ValueChanged, static_cast<std::intptr_t>(value_));
}

int AbstractProgressBar::FilledWidth() const
{
    // This guards against division by zero. Because value_ never exceeds maximum_, the value is
    // also 0 here.
    if (maximum_ == 0) return 0;
    // 64 bits: a wide bar times a large value never wraps.
    return static_cast<int>(std::uint64_t(std::max(GetClientRect().width, 0)) * value_ / maximum_);
}

void AbstractProgressBar::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    // Max is applied before Value, so a Value in the same element is clamped against the new
    // maximum.
    if (element->HasAttribute("Max"))
        SetMaximum(static_cast<std::uint32_t>(Definitions::ParseDecimal(element->GetAttribute("Max"))));
    if (element->HasAttribute("Value"))
        SetValue(static_cast<std::uint32_t>(Definitions::ParseDecimal(element->GetAttribute("Value"))));
}

// ---------------------------------------------------------------- GUIProgressBar

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIProgressBar::Clone() const
{
    return std::make_unique<GUIProgressBar>(*this);
}

void GUIProgressBar::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    AbstractProgressBar::ParseXML(element, env);
    if (element && element->HasAttribute("Fill")) fill_ = LookupSection(env, element->GetAttribute("Fill"));
}

void GUIProgressBar::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    // Without a renderer, nothing is drawn.
    if (displayer.GetRenderer()) DrawBar(*displayer.GetRenderer(), x, y);
}

void GUIProgressBar::DrawBar(Zubo::Gamebase::XRenderer& renderer, int x, int y)
{
    renderer.SetBlendMode(6);
    const int filled = FilledWidth();
    const int height = GetClientRect().height;
    if (filled <= 0 || height <= 0) return;
    if (fill_.width <= 0)
    {
        // The face colour is the bar's own background: a plain fill takes
        // the highlight colour, so it shows.
        renderer.SetTexture(0, nullptr);
        renderer.FillRect(x, y, filled, height, GetColour(13));
        return;
    }
    const std::uint32_t tint = GetColour(15);
    int done = 0;
    while (done < filled)
    {
        // The picture is repeated from the left. A 32-pixel picture over 80 filled pixels gives
        // pieces of 32, 32 and 16. The last piece uses only the picture's left 16 columns.
        const int piece = std::min(fill_.width, filled - done);
        const Section part = piece == fill_.width ? fill_ : SubSection(fill_, 0, 0, piece, fill_.height);
        // Each piece covers the full client height, whatever the picture's own height.
        renderer.DrawSection(x + done, y, part, tint, piece, height);
        done += piece;
    }
}

} // namespace GUI
