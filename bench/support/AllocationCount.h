// Heap allocations made inside the measured part of a benchmark. Every benchmark
// program links the replacement of the global operator new that counts them
// (AllocationCount.cpp); it counts only between a start and a stop.
#pragma once

namespace bench {

void StartCountingAllocations();
// The allocations made since the last start; counting stops.
long StopCountingAllocations();

}  // namespace bench
