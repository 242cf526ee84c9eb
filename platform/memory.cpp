/*
 * Hands out large buffers. On Linux, requests of 32 MiB or more are mapped straight from the
 * system, trimmed to a 2 MiB-aligned run and advised for huge pages. Smaller requests, and any
 * whose mapping fails, come from calloc or malloc. The mapped length handed back is all FreeBlock
 * uses to tell the two kinds apart.
 */
#include "platform/memory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Platform
{

namespace
{

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMapFrom = std::size_t(32) << 20;

void* Allocate(std::size_t bytes, std::size_t& mapped, bool zeroed)
{
    mapped = 0;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kMapFrom)
    {
        // Rounds up to whole huge pages and maps one page more, so an aligned run of that length
        // always fits: 33 MiB gives a length of 34 MiB inside 36 MiB mapped.
        const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED)
        {
            const auto start = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
            if (aligned > start)
                ::munmap(raw, aligned - start);
            // This works out to kHugePage minus the head trimmed above: a mapping that starts 1
            // MiB past a boundary loses 1 MiB at each end.
            const std::uintptr_t tail = start + length + kHugePage - (aligned + length);
            if (tail > 0)
                ::munmap(reinterpret_cast<void*>(aligned + length), tail);
            ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
            mapped = length;
            return reinterpret_cast<void*>(aligned);
        }
    }
#endif
    return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
}

} // namespace

void* AllocateZeroedBlock(std::size_t bytes, std::size_t& mapped)
{
    return Allocate(bytes, mapped, true);
}

void* AllocateBlock(std::size_t bytes, std::size_t& mapped)
{
    return Allocate(bytes, mapped, false);
}

void FreeBlock(void* block, std::size_t mapped)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (mapped > 0)
    {
        ::munmap(block, mapped);
        return;
    }
#endif
    (void)mapped;
    std::free(block);
}

} // namespace Platform
