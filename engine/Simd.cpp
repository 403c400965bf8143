/*
 * Detects the SIMD level once, from the CPU's AVX2 support, and keeps it in a process-wide atomic
 * that tests may override.
 */
#include "engine/Simd.h"

#include <atomic>

namespace dsp
{
namespace
{
SimdLevel detect()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? SimdLevel::avx2 : SimdLevel::sse2;
}

std::atomic<SimdLevel>& level()
{
    static std::atomic<SimdLevel> chosen{detect()};
    return chosen;
}
} // namespace

SimdLevel simdLevel()
{
    return level().load(std::memory_order_relaxed);
}

void forceSimdLevel(SimdLevel forced)
{
    // Forcing AVX2 on a CPU without it still gives SSE2, because the CPU is asked again.
    level().store(forced == SimdLevel::avx2 ? detect() : SimdLevel::sse2, std::memory_order_relaxed);
}
} // namespace dsp
