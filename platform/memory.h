#pragma once
// Memory blocks for large buffers (pictures above all). Large blocks
// come straight from the system, aligned to and advised for huge pages: first
// touching a block of small pages costs one fault per 4 KiB, which for a
// 4096 x 4096 texture outweighs decoding it. Smaller blocks come from calloc,
// whose heap hands freed blocks out again already mapped (blocks from 32 MiB
// on it would map afresh every time). Blocks about to be written in full
// need not be cleared first, which for a heap block saves a pass over it.
#include <cstddef>

namespace Platform
{

// A zeroed block of bytes, or null. mapped receives what FreeBlock needs
// back: the length taken from the system directly, 0 for a heap block.
void* AllocateZeroedBlock(std::size_t bytes, std::size_t& mapped);
// As AllocateZeroedBlock, but the bytes of a heap block are left as they are.
void* AllocateBlock(std::size_t bytes, std::size_t& mapped);
// Frees a block from either of the above.
void FreeBlock(void* block, std::size_t mapped);

} // namespace Platform
