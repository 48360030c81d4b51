// What the processor offers beyond the baseline the program is built for.
#pragma once

// True where the processor has AVX2, asked once. The program is built for
// every x86-64 processor; the few loops that gain from AVX2 are compiled for
// it apart and taken only where this holds.
inline bool hasAvx2() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}
