// What the displayer asks the renderer for: clips that follow the tree,
// backgrounds and edges from the colours and sections, owner-drawn screens,
// and deletions that wait for the end of the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/GuiTestSupport.h"
#include "support/LogCapture.h"

namespace
{

using GUI::Component;
using GUI::GUIComponent;
using GUI::OutputEvent;

// Every renderer call is kept as a line of text by RecordingRenderer, and the 800 x 600 screen
// size bounds every clip.
class DrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        displayer.SetRenderer(&renderer);
        displayer.SetScreenSize(800, 600);
    }

    // Places the component at (x, y) relative to the parent's client area. The ~0 mask replaces
    // the whole edge value. The parent owns the component, and the raw pointer is returned.
    GUIComponent* Make(GUI::ComponentContainer& parent, int x, int y, int w, int h, std::int32_t edge = 0)
    {
        auto c = std::make_unique<GUIComponent>();
        c->SetPosition(x, y);
        c->SetSize(w, h);
        c->SetEdge(edge, ~0);
        return parent.Add(std::move(c));
    }

    GUI::GUIComponentDisplayer displayer{nullptr};
    GuiTest::RecordingRenderer renderer;
};

// Worked clip: the child at (251, 151) is cut at the client's far corner (299, 199), giving 48 x
// 48. Its fill is still requested at the full 100 x 100, and the clip trims it. The component at x
// 300 lands at 401, past that corner, so it draws nothing.
TEST_F(DrawingTest, ChildrenAreClippedAtTheirParentsClientEdge)
{
    GUIComponent* panel = Make(displayer, 100, 100, 200, 100, Component::EdgeThin);
    GUIComponent* child = Make(*panel, 150, 50, 100, 100);
    GUIComponent* outside = Make(*panel, 300, 0, 10, 10);
    child->SetColour(15, 0xFF00FF00u);
    outside->SetColour(15, 0xFF0000FFu);
    displayer.DisplayTopLevel(panel);
    // The panel's client area is (101, 101) 198 x 98; the child starts at (251, 151).
    const std::vector<std::string> clips = renderer.Calls("SetClipRect");
    EXPECT_NE(std::find(clips.begin(), clips.end(), "SetClipRect 251,151 48x48"), clips.end());
    EXPECT_EQ(renderer.Calls("FillRect 251,151 100x100 ff00ff00").size(), 1u);
    EXPECT_TRUE(renderer.Calls("FillRect 401,101").empty()) << "wholly outside its parent: skipped";
    // A depth of zero means every clip pushed while walking the tree was popped again.
    EXPECT_EQ(displayer.ClipDepth(), 0u);
}

// An opaque face colour (alpha 0xFF) must be preceded by blend mode 2, and the half-transparent
// one by mode 4. The test looks back from the first FillRect to the last SetBlendMode before it.
TEST_F(DrawingTest, BackgroundBlendFollowsTheFaceColoursAlpha)
{
    for (const std::uint32_t face : {0xFF808080u, 0x80808080u})
    {
        renderer.Clear();
        GUIComponent* c = Make(displayer, 0, 0, 20, 20);
        c->SetColour(15, face);
        displayer.DisplayTopLevel(c);
        const auto& calls = renderer.calls;
        const auto fill = std::find_if(calls.begin(), calls.end(),
                                       [](const std::string& s) { return s.rfind("FillRect", 0) == 0; });
        ASSERT_NE(fill, calls.end());
        // A reverse iterator built from fill dereferences to the call just before it, so the
        // search starts there.
        const auto blend = std::find_if(std::make_reverse_iterator(fill), calls.rend(),
                                        [](const std::string& s) { return s.rfind("SetBlendMode", 0) == 0; });
        ASSERT_NE(blend, calls.rend());
        EXPECT_EQ(*blend, face >> 24 == 0xFF ? "SetBlendMode 2" : "SetBlendMode 4");
        // Removes this pass's component so the next pass draws only its own.
        displayer.DeleteAllComponents();
    }
}

// EdgeNoBackground leaves only the bevel fills. On 6 x 4 at (10, 10), the outer ring uses colour
// 22 for the top row and left column, and 21 for the bottom row at y 13 and the right column at x
// 15. The inner ring, one pixel in, does the same with 20 and 16.
TEST_F(DrawingTest, UnskinnedEdgesAreBevelsFromTheDisplayersColours)
{
    GUIComponent* raised = Make(displayer, 10, 10, 6, 4, Component::EdgeRaised | Component::EdgeNoBackground);
    displayer.DisplayTopLevel(raised);
    const auto hex = [this](int i)
    {
        // Eight zero-padded lower-case hex digits plus the terminator fit, matching the recorded
        // colour text.
        char text[12];
        std::snprintf(text, sizeof text, "%08x", displayer.GetColour(i));
        return std::string(text);
    };
    EXPECT_EQ(renderer.Calls("FillRect"),
              (std::vector<std::string>{"FillRect 10,10 6x1 " + hex(22), "FillRect 10,10 1x4 " + hex(22),
                                        "FillRect 10,13 6x1 " + hex(21), "FillRect 15,10 1x4 " + hex(21),
                                        "FillRect 11,11 4x1 " + hex(20), "FillRect 11,11 1x2 " + hex(20),
                                        "FillRect 11,12 4x1 " + hex(16), "FillRect 14,11 1x2 " + hex(16)}));
}

// Tiling a 4 x 3 piece over 10 x 7: the four whole tiles come first, row by row. Then comes the
// 2-wide remainder column (10 - 8), then the 1-high remainder row (7 - 6), ending with its 2 x 1
// corner.
TEST_F(DrawingTest, TilingCoversTheAreaAndSkipsEmptyPieces)
{
    GUI::Section piece;
    piece.width = 4;
    piece.height = 3;
    displayer.TileSection(0, 0, 10, 7, piece, 0xFFFFFFFFu);
    EXPECT_EQ(renderer.Calls("DrawSection"),
              (std::vector<std::string>{
                  "DrawSection 0,0 4x3 -> -1x-1 ffffffff", "DrawSection 4,0 4x3 -> -1x-1 ffffffff",
                  "DrawSection 0,3 4x3 -> -1x-1 ffffffff", "DrawSection 4,3 4x3 -> -1x-1 ffffffff",
                  "DrawSection 8,0 2x3 -> -1x-1 ffffffff", "DrawSection 8,3 2x3 -> -1x-1 ffffffff",
                  "DrawSection 0,6 4x1 -> -1x-1 ffffffff", "DrawSection 4,6 4x1 -> -1x-1 ffffffff",
                  "DrawSection 8,6 2x1 -> -1x-1 ffffffff"}));
    renderer.Clear();
    GUI::Section empty;
    // A default Section makes both TileSection and RepeatSection issue no renderer call at all.
    displayer.TileSection(0, 0, 800, 600, empty, 0xFFFFFFFFu);
    displayer.RepeatSection(0, 0, 800, true, empty, 0xFFFFFFFFu);
    EXPECT_EQ(renderer.count, 0);
}

// The rect spans x -10 to 40 and y 20 to 720, and it is cut to the 800 x 600 target: (0, 20) 40 x
// 580. A pushed clip of zero width is empty, and popping it restores the earlier rect.
TEST_F(DrawingTest, ClipStackKeepsItsBalance)
{
    displayer.SetClipRect(-10, 20, 50, 700);
    EXPECT_EQ(displayer.CurrentClip(), (GUI::Rect{0, 20, 40, 580})) << "cut to the render target";
    displayer.PushClipRect(5, 5, 0, 10, 1, 2);
    EXPECT_TRUE(displayer.IsClipEmpty());
    displayer.PopClip();
    EXPECT_EQ(displayer.CurrentClip(), (GUI::Rect{0, 20, 40, 580}));
    TestSupport::LogCapture log;
    displayer.PopClip();
    EXPECT_EQ(log.Lines().size(), 1u) << "a pop without a push is logged and ignored";
    EXPECT_EQ(displayer.CurrentClip(), (GUI::Rect{0, 20, 40, 580}));
}

// A 300 x 200 owner-drawn screen with a thin edge gets one Paint event. Its record gives the
// client area, origin (1, 1) and 298 x 198, along with item -1 and the renderer in use.
TEST_F(DrawingTest, OwnerDrawnScreensPaintTheirClientArea)
{
    auto* screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
    screen->SetSize(300, 200);
    screen->SetEdge(Component::EdgeThin, ~0);
    screen->SetFlags(Component::OwnerDrawn, Component::OwnerDrawn);
    struct Painter
    {
        std::vector<GUI::PaintRecord> paints;
        // The event data points at a PaintRecord, and a copy is kept so the test can check it
        // after drawing.
        void OnPaint(OutputEvent& e) { paints.push_back(*reinterpret_cast<GUI::PaintRecord*>(e.data)); }
    } painter;
    screen->AddHandler(OutputEvent::Paint,
                       Zubo::MakeDelegate<void(OutputEvent&)>(&painter, &Painter::OnPaint));
    displayer.DisplayTopLevel(screen);
    ASSERT_EQ(painter.paints.size(), 1u);
    const GUI::PaintRecord& p = painter.paints[0];
    EXPECT_EQ(p.component, screen);
    EXPECT_EQ(p.originX, 1);
    EXPECT_EQ(p.originY, 1);
    EXPECT_EQ(p.item, -1);
    EXPECT_EQ(p.width, 298);
    EXPECT_EQ(p.height, 198);
    EXPECT_EQ(p.renderer, &renderer);
}

// Inside the FrameScope, lower's paint handler deletes upper. upper still reaches DisplayTopLevel
// but paints nothing, and the child count stays 2. The deletion happens only when the scope ends,
// which is why the pointer to upper is still usable in the loop.
TEST_F(DrawingTest, ScreensDeletedWhileTheFrameIsDrawnGoAfterIt)
{
    auto* lower = displayer.Add(std::make_unique<GUI::GUIScreen>());
    auto* upper = displayer.Add(std::make_unique<GUI::GUIScreen>());
    for (GUI::GUIScreen* s : {lower, upper})
    {
        s->SetSize(100, 100);
        s->SetFlags(Component::OwnerDrawn, Component::OwnerDrawn);
    }
    struct Closer
    {
        GUI::GUIComponentDisplayer* displayer;
        GUI::GUIScreen* victim;
        int painted = 0;
        void OnPaint(OutputEvent&)
        {
            ++painted;
            if (victim) displayer->DeleteComponent(victim);
        }
    } closeUpper{&displayer, upper}, paintUpper{&displayer, nullptr};
    lower->AddHandler(OutputEvent::Paint,
                      Zubo::MakeDelegate<void(OutputEvent&)>(&closeUpper, &Closer::OnPaint));
    upper->AddHandler(OutputEvent::Paint,
                      Zubo::MakeDelegate<void(OutputEvent&)>(&paintUpper, &Closer::OnPaint));
    {
        GUI::GUIComponentDisplayer::FrameScope frame(displayer);
        // The stacked screens, bottom to top, as the application draws them.
        for (GUI::GUIScreen* s : {lower, upper})
            displayer.DisplayTopLevel(s);
        EXPECT_EQ(displayer.ChildCount(), 2u);
    }
    EXPECT_EQ(closeUpper.painted, 1);
    EXPECT_EQ(paintUpper.painted, 0) << "a deleted screen draws nothing";
    EXPECT_EQ(displayer.ChildCount(), 1u);
}

// TakeFocus alone draws no focus frame. After ShowFocusMark(true), the same screen draws two
// DrawFrame calls.
TEST_F(DrawingTest, FocusMarkShowsOnlyAfterKeyboardNavigation)
{
    auto* screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
    screen->SetSize(800, 600);
    GUIComponent* button = Make(*screen, 10, 10, 40, 20);
    button->SetFlags(Component::TabStop, ~0);
    button->TakeFocus();
    displayer.DisplayTopLevel(screen);
    EXPECT_TRUE(renderer.Calls("DrawFrame").empty());
    displayer.ShowFocusMark(true);
    renderer.Clear();
    displayer.DisplayTopLevel(screen);
    EXPECT_EQ(renderer.Calls("DrawFrame").size(), 2u);
}

} // namespace
