#pragma once
// Keeps every shared library loaded now loaded until the process ends. The
// graphics drivers unload parts of themselves when their last context goes,
// and what their globals still held then counts as leaked in the sanitizer
// build's report at exit; with the libraries kept, it is still reachable.
namespace TestSupport
{

void KeepLoadedLibraries();

} // namespace TestSupport
