#pragma once
// Zeroed memory blocks for large buffers (pictures above all). Large blocks
// come straight from the system, aligned to and advised for huge pages: first
// touching a block of small pages costs one fault per 4 KiB, which for a
// 4096 x 4096 texture outweighs decoding it. Smaller blocks come from calloc,
// whose heap hands freed blocks out again already mapped (blocks from 32 MiB
// on it would map afresh every time).
#include <cstddef>

namespace Platform
{

// A zeroed block of bytes, or null. mapped receives what FreeZeroedBlock
// needs back: the length taken from the system directly, 0 for a heap block.
void* AllocateZeroedBlock(std::size_t bytes, std::size_t& mapped);
void FreeZeroedBlock(void* block, std::size_t mapped);

} // namespace Platform
