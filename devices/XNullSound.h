#pragma once
// The silent sound plug-in the application installs when no sound module can
// be loaded or initialised. Every operation succeeds and does nothing.
#include "devices/XSound.h"
#include "services/Service.h"

namespace Zubo::Gamebase
{

class XNullSound final : public Service::ServiceImpl<XSound>
{
public:
    bool Initialize(IEnvironment* environment, int channels) override;
    void Release() override;
    void SetVolume(int volume, int mode) override;
    void Play(XSoundObject* sound, int flags) override;
};

} // namespace Zubo::Gamebase
