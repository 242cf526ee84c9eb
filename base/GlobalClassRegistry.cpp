/*
 * Holds the single registry as a function-local static, built by the first Instance call.
 */
#include "base/GlobalClassRegistry.h"

namespace Zubo::Gamebase
{

GlobalClassRegistry& GlobalClassRegistry::Instance()
{
    static GlobalClassRegistry registry;
    return registry;
}

} // namespace Zubo::Gamebase
