/*
 * Keeps the one registry in a function-local static, built on first call.
 */
#include "gui/CloneFactory.h"

#include "gui/Component.h"

namespace GUI
{

CloneFactory& GetClassFactory()
{
    static CloneFactory factory;
    return factory;
}

} // namespace GUI
