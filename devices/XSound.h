#pragma once
// The sound-effect plug-in interface. A sound module exports
//     extern "C" void* GetInterface();
// returning its XSound* converted to void*; XSound::FromModule turns it back.
// It also exports GetModuleKind (devices/ModuleKind.h), checked before the cast.
// XSound is itself a service: the application registers an initialised module
// as "Sound" (the built-in XNullSound that stands in for a missing module is
// not registered). Operation order is part of the interface.
#include "devices/ModuleKind.h"
#include "services/IService.h"

namespace Zubo::Gamebase
{

// A sound made by the sound module for a sound asset; Play takes it. The engine
// never looks inside.
class XSoundObject
{
protected:
    ~XSoundObject() = default;
};

class XSound : public IService
{
public:
    ~XSound() override;

    // What a sound module's GetModuleKind answers. The version goes up
    // whenever the operations below change.
    static constexpr ModuleKind kModuleKind{ModuleKind::Sound, 1};

    static XSound* FromModule(void* exported) { return static_cast<XSound*>(exported); }
    static XSound* From(IService* service);

    // channels: the application asks for 16.
    virtual bool Initialize(IEnvironment* environment, int channels) = 0;
    virtual void Release() = 0;
    // volume 0..100; the application passes mode 1.
    virtual void SetVolume(int volume, int mode) = 0;
    // A null sound plays nothing.
    virtual void Play(XSoundObject* sound, int flags = 0) = 0;
};

} // namespace Zubo::Gamebase
