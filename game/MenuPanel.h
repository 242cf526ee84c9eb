#pragma once
// The framed text menu of the menu-like screens: a list of entries drawn in
// a tiled frame in the middle of the screen, navigated with the keyboard, a
// controller or the mouse. Entries are activated, or, when adjustable,
// stepped left and right; the owner hears both through its action callback
// and reads the activated flag.
//
// Labels are texts of the "GUI" table in the current language; a label may
// name settings as [Name], each replaced by the setting's current value (or
// by nothing when the setting does not exist).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zubo
{
class LocalRegistry;
}
namespace Zubo::Gamebase
{
class XRenderer;
}

namespace Pippet2
{

class Corvanta;

struct MenuEntry
{
    std::string text;      // after placeholder expansion
    std::string valueText; // second column; empty in every menu of the game
    std::int32_t id = 0;
    std::int32_t extra = -1;
    float highlight = 0.5f;
    bool adjustable = false;
    std::int32_t textNumber = -1; // -1 once the text was set directly
};

class MenuPanel
{
public:
    enum Action
    {
        kActivate = 1,
        kStepLeft = 2,
        kStepRight = 3,
    };
    using Callback = std::function<void(int action, MenuEntry& entry)>;

    static constexpr std::uint32_t kEntryColour = 0xFFB4BDC5u;
    static constexpr std::uint32_t kSelectedColour = 0xFFFFFFFFu;
    static constexpr int kTile = 20;
    // Between the widest label and the frame of a panel sized by its labels.
    static constexpr int kPadding = 30;
    static constexpr float kHighlightSpeed = 3.0f;

    // Takes the application registered as "Application" (nothing works
    // without it, nothing breaks either).
    MenuPanel();
    explicit MenuPanel(Corvanta* app);
    // Every panel listens to the settings: a changed setting or language
    // re-texts its entries at once.
    MenuPanel(const MenuPanel& other);
    MenuPanel& operator=(const MenuPanel& other);
    ~MenuPanel();

    // An entry with the text number n as label and id.
    void AddEntry(int textNumber);
    // The same, carrying owner data (the options' binding number).
    void AddBindingEntry(int textNumber, std::string valueText, int extra);
    void SetAdjustable(int id);
    // The entry with that text number reads its text again (a setting or the
    // language changed).
    void RefreshText(int textNumber);
    // Every entry that came from the table reads its text again.
    void RefreshTexts();
    // The entry with that id shows text (placeholders expanded) from now on.
    void SetEntryText(int id, std::string_view text);
    // The extra of the entry with that id, or 0.
    int GetExtra(int id) const;

    void Update(float seconds);
    void Draw(Zubo::Gamebase::XRenderer& renderer);

    void SetCallback(Callback callback) { callback_ = std::move(callback); }
    void SetCentre(int x, int y)
    {
        centreX = x;
        centreY = y;
    }

    // Layout, shared by drawing and the mouse.
    int Height() const;
    int Width() const;
    int LineTop(int index) const;
    // How far below its line top an entry's text starts.
    int TextOffset() const;
    // The entry under the screen point, or -1.
    int EntryAt(int x, int y) const;

    // The id of the entry that was activated, clearing the activation (and
    // arming, so the mouse button must be let go first); -1 without one.
    int TakeActivation();

    const std::vector<MenuEntry>& Entries() const { return entries_; }
    MenuEntry* FindEntry(int id);

    // Replaces each [Name] by the value of the setting Name ("" when it is
    // missing); the text after an inserted value is read on from there, so
    // a value naming a placeholder is not expanded again. A '[' without a
    // closing ']' stays as it is.
    static std::string ExpandPlaceholders(std::string_view text, const Zubo::LocalRegistry& settings);

    std::int32_t lineHeight = 40;
    std::int32_t centreX = 400;
    std::int32_t centreY = 300;
    std::int32_t fixedWidth = 0;
    std::int32_t fixedHeight = 0;
    std::int32_t selected = 0;
    std::int32_t hovered = -1;
    bool armed = false;
    bool activated = false;
    float angle = 0.0f;
    float depth = 0.0f;
    float alpha = 255.0f;

private:
    void OnSettingChanged(int kind, const std::string& key);
    void Listen();
    void StopListening();
    std::string Expanded(std::string_view text) const;
    std::string TableText(int number) const;
    int TextWidth(const std::string& text) const;
    // Whether the input reports a fresh press of the key or of the player
    // action's binding.
    bool Pressed(int code) const;
    bool BindingPressed(int action) const;
    void Click();
    void Act(int action, MenuEntry& entry);
    void DrawFrame(Zubo::Gamebase::XRenderer& renderer);
    void DrawEntries(Zubo::Gamebase::XRenderer& renderer);

    Corvanta* app_;
    Callback callback_;
    std::vector<MenuEntry> entries_;
};

} // namespace Pippet2
