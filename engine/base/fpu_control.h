#pragma once
// The x87 floating-point unit's control word. Hosts may leave it in any state (another
// rounding mode, 53-bit precision, unmasked exceptions); the engine's extended-real geometry
// needs the default, so the drawing and set-up exports restore it on entry.
#include <cstdint>

namespace zovrik {

// Round to nearest, 64-bit mantissa, all exceptions masked.
inline constexpr uint16_t kDefaultFpuControl = 0x037F;

inline void resetFloatingPointUnit() {
#if defined(__i386__) || defined(__x86_64__)
    const uint16_t control = kDefaultFpuControl;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
#endif
}

// The control word as it is now (0 where there is no x87 unit).
inline uint16_t floatingPointControl() {
#if defined(__i386__) || defined(__x86_64__)
    uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
#else
    return 0;
#endif
}

// Sets the control word (for tests that leave it in another state).
inline void setFloatingPointControl(uint16_t control) {
#if defined(__i386__) || defined(__x86_64__)
    asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
#else
    (void)control;
#endif
}

}  // namespace zovrik
