/*
 * Silent sound operations: initialisation succeeds, and volume changes and playback do nothing.
 */
#include "devices/XNullSound.h"

namespace Zubo::Gamebase
{

bool XNullSound::Initialize(IEnvironment*, int)
{
    return true;
}

void XNullSound::Release() {}

void XNullSound::SetVolume(int, int) {}

void XNullSound::Play(XSoundObject*, int) {}

} // namespace Zubo::Gamebase
