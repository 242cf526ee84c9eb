// The real modules say what they are, and a module named in the wrong place
// is refused before its interface pointer is taken.
#include <gtest/gtest.h>

#include "devices/ModuleSlot.h"
#include "devices/XInput.h"
#include "devices/XRenderer.h"
#include "platform/module.h"
#include "support/LogCapture.h"

namespace
{

using namespace Zubo::Gamebase;

// Each case loads a real module against one expected kind and version; a mismatch in either the
// kind or the version must come back Refused, and a module file that does not exist must come back
// Missing.
TEST(ModuleKind, RealModulesLoadOnlyAsTheirOwnKindAndVersion)
{
    struct Case
    {
        const char* module;
        ModuleKind expected;
        eModuleLoad result;
    };
    const Case cases[] = {
        {"RendererSoft.so", XRenderer::kModuleKind, eModuleLoad::Loaded},
        {"InputSDL.so", XInput::kModuleKind, eModuleLoad::Loaded},
        {"InputSDL.so", XRenderer::kModuleKind, eModuleLoad::Refused},
        {"RendererSoft.so", XInput::kModuleKind, eModuleLoad::Refused},
        {"RendererSoft.so", {ModuleKind::Sound, 1}, eModuleLoad::Refused},
        {"RendererSoft.so", {ModuleKind::Renderer, XRenderer::kModuleKind.version + 1}, eModuleLoad::Refused},
        {"NoSuchModule.so", XRenderer::kModuleKind, eModuleLoad::Missing},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogCapture log;
        // Both out pointers start null, so the next two checks can tell whether the loader filled
        // them; they must be set exactly when the result is Loaded.
        void* module = nullptr;
        void* exported = nullptr;
        EXPECT_EQ(LoadModuleOfKind(Platform::SharedObjectLoader(), c.module, c.expected, module, exported), c.result)
            << c.module << " as " << ModuleKindName(c.expected.kind);
        EXPECT_EQ(module != nullptr, c.result == eModuleLoad::Loaded);
        EXPECT_EQ(exported != nullptr, c.result == eModuleLoad::Loaded);
        if (c.result == eModuleLoad::Refused)
        {
            // A refusal must also leave a log line containing "refused as the", captured by the
            // per-case LogCapture.
            EXPECT_TRUE(log.Contains("refused as the")) << c.module;
        }
    }
}

} // namespace
