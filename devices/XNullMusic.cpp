/*
 * Silent music operations: each one succeeds except Open.
 */
#include "devices/XNullMusic.h"

namespace Zubo::Gamebase
{

bool XNullMusic::Initialize(IEnvironment*, void*)
{
    return true;
}

void XNullMusic::Release() {}

void XNullMusic::SetVolume(int) {}

bool XNullMusic::Open(const char*)
{
    // There is never a file, yet Play still reports success.
    return false;
}

bool XNullMusic::Play(bool)
{
    return true;
}

} // namespace Zubo::Gamebase
