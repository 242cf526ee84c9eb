/*
 * Implements a framed menu of text entries whose labels come from the application's GUI text
 * table, with [Name] placeholders filled in from settings. Update turns mouse, key and controller
 * presses into a selection, step actions and an activation. Draw renders a tiled frame and the
 * labels in screen-pixel space, rotated about the panel's centre. Height, Width, LineTop and
 * TextOffset form one layout used both by EntryAt for the mouse and by DrawEntries, so a change to
 * one must be matched in the other. Each constructor registers the panel with the application's
 * settings and the destructor unregisters it. The owner hears actions through the callback and
 * collects an activation with TakeActivation, which must be called before another confirm is
 * accepted.
 */
#include "game/MenuPanel.h"

#include <algorithm>
#include <cmath>

#include "assets/XCamera.h"
#include "devices/SectionRecord.h"
#include "devices/XFont.h"
#include "devices/XInput.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"
#include "platform/keys.h"

namespace Pippet2
{

using Zubo::Gamebase::XRenderer;
using Zubo::Gamebase::XVector3;

namespace
{

// The game's picture; the mouse is reported in its pixels.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Keys besides the player's bindings; the controller's cross and stick give
// the joystick directions, its first button confirms.
constexpr int kPad2 = 80;
// Together with kPad2, these act in Update as extra down, left, right and up keys beside the arrow
// keys and the controller's directions.
constexpr int kPad4 = 75;
constexpr int kPad6 = 77;
constexpr int kPad8 = 72;

// Restored as the world transform at the end of Draw, so later drawing is not rotated.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Rounds a non-negative value up to a multiple of step: RoundUp(245, 20) is 264 / 20 * 20 = 260.
int RoundUp(int value, int step) { return (value + step - 1) / step * step; }

} // namespace

// The registered application may be missing, in which case app_ is null. Each use of app_ is
// guarded, so such a panel draws no frame or text and ignores input.
MenuPanel::MenuPanel() : MenuPanel(Corvanta::Get()) {}

// The key that opened the screen does not act on it: presses are seen in
// the frame after them only, and a new screen first updates in the frame
// after the one that made it.
MenuPanel::MenuPanel(Corvanta* app) : app_(app) { Listen(); }

// Copies everything but the callback, which stays empty, and registers a listener of its own,
// since the delegate is bound to this object's address.
MenuPanel::MenuPanel(const MenuPanel& other)
    : lineHeight(other.lineHeight), centreX(other.centreX), centreY(other.centreY), fixedWidth(other.fixedWidth),
      fixedHeight(other.fixedHeight), selected(other.selected), hovered(other.hovered), armed(other.armed),
      activated(other.activated), angle(other.angle), depth(other.depth), alpha(other.alpha), app_(other.app_),
      entries_(other.entries_)
{
    // The callback belongs to the other panel's owner.
    Listen();
}

MenuPanel& MenuPanel::operator=(const MenuPanel& other)
{
    // Without this check, self-assignment would clear the panel's own callback.
    if (this == &other)
        return *this;
    // Unregisters from the old app_ before it is replaced, so the listener is removed from the
    // registry it was added to.
    StopListening();
    lineHeight = other.lineHeight;
    centreX = other.centreX;
    centreY = other.centreY;
    fixedWidth = other.fixedWidth;
    fixedHeight = other.fixedHeight;
    selected = other.selected;
    hovered = other.hovered;
    armed = other.armed;
    activated = other.activated;
    angle = other.angle;
    depth = other.depth;
    alpha = other.alpha;
    app_ = other.app_;
    entries_ = other.entries_;
    callback_ = nullptr;
    Listen();
    return *this;
}

// Leaves no delegate bound to this address in the registry once the panel is gone.
MenuPanel::~MenuPanel() { StopListening(); }

void MenuPanel::Listen()
{
    if (app_)
        app_->Zubo::LocalRegistry::AddListener(
            Zubo::MakeDelegate<void(int, const std::string&)>(this, &MenuPanel::OnSettingChanged));
}

// Builds the delegate exactly as Listen does, from this object and OnSettingChanged.
void MenuPanel::StopListening()
{
    if (app_)
        app_->Zubo::LocalRegistry::RemoveListener(
            Zubo::MakeDelegate<void(int, const std::string&)>(this, &MenuPanel::OnSettingChanged));
}

// The kind and key are ignored, so any change re-reads every table-based label.
void MenuPanel::OnSettingChanged(int, const std::string&) { RefreshTexts(); }

// ------------------------------------------------------------------ entries

std::string MenuPanel::ExpandPlaceholders(std::string_view text, const Zubo::LocalRegistry& settings)
{
    // Copies the text between placeholders and appends each setting's value. For "Volume [Sound]%"
    // with Sound at 80, it finds '[' at 7 and ']' at 13, appends "Volume " and "80", resumes at
    // 14, finds no more '[' and appends "%".
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t open = text.find('[', at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find(']', open + 1);
        // An unclosed '[' ends the scan, and the tail, bracket included, is appended unchanged
        // below.
        if (close == std::string_view::npos)
            break;
        out.append(text.substr(at, open - at));
        out += settings.GetValue(std::string(text.substr(open + 1, close - open - 1)));
        at = close + 1;
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

std::string MenuPanel::Expanded(std::string_view text) const
{
    return app_ ? ExpandPlaceholders(text, *app_) : std::string(text);
}

// Empty without an application; otherwise the table text with its placeholders expanded.
std::string MenuPanel::TableText(int number) const { return app_ ? Expanded(app_->GuiText(number)) : std::string(); }

// The text number doubles as the id; the entry has no value column and an extra of -1.
void MenuPanel::AddEntry(int textNumber) { AddBindingEntry(textNumber, {}, -1); }

void MenuPanel::AddBindingEntry(int textNumber, std::string valueText, int extra)
{
    MenuEntry entry;
    entry.text = TableText(textNumber);
    entry.valueText = std::move(valueText);
    entry.id = textNumber;
    entry.extra = extra;
    entry.textNumber = textNumber;
    entries_.push_back(std::move(entry));
    // Only a selection the owner has set to -1 is moved to the first entry, since selected starts
    // at 0.
    if (selected == -1)
        selected = 0;
}

MenuEntry* MenuPanel::FindEntry(int id)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const MenuEntry& e) { return e.id == id; });
    // The pointer points into entries_ and is invalidated when a later add makes the vector
    // reallocate.
    return it == entries_.end() ? nullptr : &*it;
}

void MenuPanel::SetAdjustable(int id)
{
    if (MenuEntry* entry = FindEntry(id))
        entry->adjustable = true;
}

// Only the first entry with that text number is updated.
void MenuPanel::RefreshText(int textNumber)
{
    for (MenuEntry& entry : entries_)
        if (entry.textNumber == textNumber)
        {
            entry.text = TableText(textNumber);
            return;
        }
}

void MenuPanel::RefreshTexts()
{
    // Entries whose text was set directly have textNumber -1 and keep their text.
    for (MenuEntry& entry : entries_)
        if (entry.textNumber >= 0)
            entry.text = TableText(entry.textNumber);
}

void MenuPanel::SetEntryText(int id, std::string_view text)
{
    if (MenuEntry* entry = FindEntry(id))
    {
        entry->text = Expanded(text);
        // Detaches the entry from the table, so RefreshTexts leaves this text alone.
        entry->textNumber = -1;
    }
}

int MenuPanel::TakeActivation()
{
    if (!activated)
        return -1;
    // Clearing armed means Update must see the mouse button released before a click can act again.
    // Both flags are cleared even when the selection is out of range.
    activated = false;
    armed = false;
    if (selected < 0 || selected >= static_cast<int>(entries_.size()))
        return -1;
    return entries_[static_cast<std::size_t>(selected)].id;
}

int MenuPanel::GetExtra(int id) const
{
    for (const MenuEntry& entry : entries_)
        if (entry.id == id)
            return entry.extra;
    return 0;
}

// ------------------------------------------------------------------ layout

int MenuPanel::TextWidth(const std::string& text) const { return app_ ? app_->GameTextWidth(text) : 0; }

int MenuPanel::Height() const
{
    // Without a fixed height, this is one line per entry plus one, less 10: five entries at
    // lineHeight 40 give 6 * 40 - 10 = 230.
    return fixedHeight != 0 ? fixedHeight : (static_cast<int>(entries_.size()) + 1) * lineHeight - 10;
}

int MenuPanel::Width() const
{
    if (fixedWidth != 0)
        return fixedWidth;
    int width = 0;
    for (const MenuEntry& entry : entries_)
    {
        // Labels are drawn at twice their measured width, and a value column adds its own doubled
        // width plus a 40 gap. A 100-wide label alone gives 200 + 2 * 30 = 260.
        int w = 2 * TextWidth(entry.text);
        if (!entry.valueText.empty())
            w += 2 * TextWidth(entry.valueText) + 40;
        width = std::max(width, w);
    }
    // Room either side, so the frame never touches a label.
    return width + 2 * kPadding;
}

// Lines start 25 below the panel's top: centreY 300 and Height 230 give 300 - 115 + 25 = 210 for
// entry 0 and 250 for entry 1.
int MenuPanel::LineTop(int index) const { return centreY - Height() / 2 + 25 + index * lineHeight; }

int MenuPanel::TextOffset() const
{
    // Texts are drawn at twice the font's size.
    const Zubo::Gamebase::XFont* font = app_ ? app_->Font("Game") : nullptr;
    // With no font the height is 0, so text starts half a line down. A font height of 8 gives (40
    // - 16) / 2 = 12 at lineHeight 40.
    const int height = font ? 2 * font->GetTextHeight() : 0;
    return (lineHeight - height) / 2;
}

int MenuPanel::EntryAt(int x, int y) const
{
    if (entries_.empty())
        return -1;
    const int width = Width();
    const int offset = TextOffset();
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
        const MenuEntry& entry = entries_[i];
        // The label is drawn at twice its measured width, centred.
        const int span = entry.valueText.empty() && !entry.adjustable ? 2 * TextWidth(entry.text) : width;
        const int top = LineTop(static_cast<int>(i)) + offset;
        // The span is centred on the fixed screen width rather than on centreX, and the last pixel
        // row of each line is excluded. The test uses the unrotated layout.
        if (x >= (kScreenWidth - span) / 2 && x < (kScreenWidth + span) / 2 && y >= top && y < top + lineHeight - 1)
            return static_cast<int>(i);
    }
    return -1;
}

// ------------------------------------------------------------------ input

bool MenuPanel::Pressed(int code) const
{
    const Zubo::Gamebase::XInput* input = app_ ? app_->GetInput() : nullptr;
    return input && input->WasPressed(code);
}

bool MenuPanel::BindingPressed(int action) const
{
    const Zubo::Gamebase::XInput* input = app_ ? app_->GetInput() : nullptr;
    if (!input)
        return false;
    const int binding = app_->Bindings().GetBinding(action);
    // A binding of 0 means the action is unbound and counts as not pressed.
    return binding != 0 && input->WasBindingPressed(binding);
}

void MenuPanel::Click()
{
    if (app_)
        app_->Context().PlaySound("Button");
}

// Actions are dropped when no callback is set, but the activated flag still records activations.
void MenuPanel::Act(int action, MenuEntry& entry)
{
    if (callback_)
        callback_(action, entry);
}

void MenuPanel::Update(float seconds)
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
        MenuEntry& entry = entries_[i];
        const bool lit = static_cast<int>(i) == selected || static_cast<int>(i) == hovered;
        // Lit entries fade toward 1 and others toward 0.5 at kHighlightSpeed per second, so a full
        // change of 0.5 takes 1/6 second. This runs even without an application.
        entry.highlight = std::clamp(entry.highlight + (lit ? kHighlightSpeed : -kHighlightSpeed) * seconds, 0.5f, 1.0f);
    }
    // Nothing to point at, move to or activate.
    if (entries_.empty() || !app_)
        return;
    const int count = static_cast<int>(entries_.size());
    // Keeps the selection valid if the owner has set it out of range.
    selected = std::clamp(selected, 0, count - 1);
    const Zubo::Gamebase::XInput* input = app_->GetInput();
    if (!input)
        return;

    const int mouseX = input->GetMouseX();
    const int mouseY = input->GetMouseY();
    const int over = EntryAt(mouseX, mouseY);
    // The click sound plays only when the pointer enters an entry, not when it leaves one.
    if (over != hovered)
    {
        hovered = over;
        if (over >= 0)
            Click();
    }

    // armed is set while the button is up, so only a press that follows a release acts. A button
    // held since an earlier frame or since TakeActivation does nothing.
    if ((input->GetMouseButtons() & 1) == 0)
        armed = true;
    else if (armed && hovered >= 0)
    {
        armed = false;
        selected = hovered;
        MenuEntry& entry = entries_[static_cast<std::size_t>(selected)];
        Click();
        // An adjustable entry is stepped, to the left when the click lands left of centreX, and
        // does not set activated. Either way, a click ends the frame's input handling.
        if (!entry.adjustable)
        {
            activated = true;
            Act(kActivate, entry);
        }
        else
            Act(mouseX < centreX ? kStepLeft : kStepRight, entry);
        return;
    }

    if (Pressed(kPad2) || Pressed(Platform::kKeyDown) || Pressed(Platform::kJoyDown))
    {
        Click();
        // Moving down wraps: with 5 entries, 4 goes to 0.
        selected = (selected + 1) % count;
    }
    // The jump key moves up, unless it is a controller button: those confirm.
    const int jump = app_->Bindings().GetBinding(kActionJump);
    if (Pressed(kPad8) || Pressed(Platform::kKeyUp) || Pressed(Platform::kJoyUp) ||
        (jump < Platform::kJoyButton0 && BindingPressed(kActionJump)))
    {
        Click();
        // Moving up wraps the other way; adding count keeps the value non-negative, so 0 goes to
        // count - 1.
        selected = (selected - 1 + count) % count;
    }

    MenuEntry& entry = entries_[static_cast<std::size_t>(selected)];
    // Only adjustable entries take left and right, and a step ends the frame's handling, so the
    // same frame cannot also confirm.
    if (entry.adjustable)
    {
        if (BindingPressed(kActionLeft) || Pressed(kPad4) || Pressed(Platform::kKeyLeft) || Pressed(Platform::kJoyLeft))
        {
            Click();
            Act(kStepLeft, entry);
            return;
        }
        if (BindingPressed(kActionRight) || Pressed(kPad6) || Pressed(Platform::kKeyRight) ||
            Pressed(Platform::kJoyRight))
        {
            Click();
            Act(kStepRight, entry);
            return;
        }
    }
    const bool confirm = BindingPressed(kActionFire) || Pressed(Platform::kKeyNumpadEnter) ||
                         Pressed(Platform::kKeyReturn) || Pressed(Platform::kJoyButton0);
    // A confirm is ignored while an earlier activation is still pending, until the owner calls
    // TakeActivation.
    if (confirm && !activated)
    {
        activated = true;
        Click();
        Act(kActivate, entry);
    }
}

// ------------------------------------------------------------------ drawing

void MenuPanel::Draw(XRenderer& renderer)
{
    if (entries_.empty())
        return;
    using namespace Zubo::Gamebase;
    renderer.SetState(RenderState::CornerSnap, 1, 0);

    // World units are screen pixels: x to the right, y down, the panel at
    // its depth in front of a camera looking along -z.
    const float projection[16] = {2.0f / kScreenWidth, 0, 0, 0, 0, 2.0f / kScreenHeight, 0, 0, 0, 0, 0.01f, 0,
                                  -1.0f, -1.0f, 0, 1};
    Torvex::Asset::XCamera camera;
    camera.SetView({0.0f, static_cast<float>(kScreenHeight), 10.0f}, {0.0f, static_cast<float>(kScreenHeight), 0.0f},
                   {0.0f, -5.0f, 0.0f});
    // The projection scales x by 2/800 and shifts it by -1, so x 0 maps to -1 and x 800 to 1; y
    // works the same way over 600.
    renderer.SetTransform(XRenderer::Projection, projection);
    renderer.SetTransform(XRenderer::View, camera.View());
    // Turned by the angle about the panel's centre.
    const float radians = angle * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float cx = static_cast<float>(centreX);
    const float cy = static_cast<float>(centreY);
    // Rotates about (centreX, centreY): the translation row makes the centre map to itself, and at
    // angle 0 the matrix is the identity.
    const float world[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, cx - cx * c + cy * s, cy - cx * s - cy * c, 0, 1};
    renderer.SetTransform(XRenderer::World, world);

    // The frame is drawn before the entries so the text lies on top.
    DrawFrame(renderer);

    renderer.SetBlendMode(BlendMode::Tinted);
    // Nearest filtering keeps the pixels of the twice-scaled glyphs hard-edged.
    renderer.SetState(RenderState::MagFilter, TextureFilter::Nearest, 0);
    renderer.SetState(RenderState::MinFilter, TextureFilter::Nearest, 0);
    renderer.SetState(RenderState::MipFilter, TextureFilter::Nearest, 0);
    DrawEntries(renderer);

    renderer.SetTransform(XRenderer::World, kIdentity);
}

void MenuPanel::DrawFrame(XRenderer& renderer)
{
    if (!app_)
        return;
    // The frame is made of whole tiles with 20 extra height: Width 260 and Height 230 give 260 by
    // 260, which is 13 tiles each way.
    const int width = RoundUp(Width(), kTile);
    const int height = RoundUp(Height() + 20, kTile);
    const int columns = width / kTile;
    const int rows = height / kTile;
    const int left = centreX - width / 2;
    const int top = centreY - height / 2;

    // Nine pieces in row order (corners, edges and centre), indexed by down * 3 + across.
    const Torvex::Asset::SectionRecord parts[9] = {
        app_->Section("Menu.Border.TL"), app_->Section("Menu.Border.T"),      app_->Section("Menu.Border.TR"),
        app_->Section("Menu.Border.L"),  app_->Section("Menu.Border.Center"), app_->Section("Menu.Border.R"),
        app_->Section("Menu.Border.BL"), app_->Section("Menu.Border.B"),      app_->Section("Menu.Border.BR")};
    const auto alphaByte = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
    // Alpha becomes the top byte over white, so 128 gives 0x80FFFFFF.
    const std::uint32_t colour = alphaByte << 24 | 0x00FFFFFFu;

    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Opaque);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            // The first column takes the left piece, the last takes the right and the others take
            // the middle; a single column is treated as the first.
            const int across = column == 0 ? 0 : column == columns - 1 ? 2 : 1;
            const int down = row == 0 ? 0 : row == rows - 1 ? 2 : 1;
            const float x0 = static_cast<float>(left + column * kTile);
            const float y0 = static_cast<float>(top + row * kTile);
            const float x1 = x0 + kTile;
            const float y1 = y0 + kTile;
            const XVector3 corners[4] = {{x0, y0, depth}, {x1, y0, depth}, {x1, y1, depth}, {x0, y1, depth}};
            renderer.DrawSection3D(corners, parts[down * 3 + across], colour);
        }
}

void MenuPanel::DrawEntries(XRenderer& renderer)
{
    if (!app_)
        return;
    Zubo::Gamebase::XFont* font = app_->Font("Game");
    // Falls back to the 800-pixel width when the renderer reports no width.
    const int screenWidth = renderer.GetWidth() > 0 ? renderer.GetWidth() : kScreenWidth;
    const int width = Width();
    const int offset = TextOffset();
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
        const MenuEntry& entry = entries_[i];
        const std::uint32_t colour = static_cast<int>(i) == selected ? kSelectedColour : kEntryColour;
        const int y = LineTop(static_cast<int>(i)) + offset;
        // A plain label is drawn flat at double size and centred on the screen, matching the span
        // that EntryAt tests.
        if (entry.valueText.empty() && !entry.adjustable)
        {
            const int x = (screenWidth - 2 * TextWidth(entry.text)) / 2;
            renderer.DrawTextScaled(font, x, y, entry.text.c_str(), 2.0f, 2.0f, colour);
            continue;
        }
        const XVector3 scale{2.0f, 2.0f, 0.0f};
        const int left = (screenWidth - width) / 2;
        // Adjustable labels sit further in to leave room for the '<' drawn at 30.
        const int x = left + (entry.adjustable ? 70 : 30);
        renderer.DrawText3D(font, {static_cast<float>(x), static_cast<float>(y), depth}, entry.text.c_str(), scale,
                            colour);
        if (!entry.valueText.empty())
        {
            // The value is right-aligned 30 inside the panel's right edge.
            const int valueX = left + width - 30 - 2 * TextWidth(entry.valueText);
            renderer.DrawText3D(font, {static_cast<float>(valueX), static_cast<float>(y), depth},
                                entry.valueText.c_str(), scale, colour);
        }
        if (entry.adjustable)
        {
            // Arrows either side say that left and right change the value.
            renderer.DrawText3D(font, {static_cast<float>(left + 30), static_cast<float>(y), depth}, "<", scale,
                                colour);
            // The '>' is right-aligned the same way as a value text.
            renderer.DrawText3D(font, {static_cast<float>(left + width - 30 - 2 * TextWidth(">")),
                                       static_cast<float>(y), depth},
                                ">", scale, colour);
        }
    }
}

} // namespace Pippet2
