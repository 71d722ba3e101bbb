// A loop built for the AVX2 lanes as well as the baseline, the better one
// chosen when the program loads. The choice needs the loader's indirect
// functions, which ELF systems have and Windows programs do not; there the
// baseline build alone is used. Both give the same results: the loops it is
// used on are integer arithmetic. The thread sanitizer cannot run the pick
// either (it happens before the sanitizer's run time is ready), so its
// builds keep the baseline too.
#pragma once

#if defined(__ELF__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__SANITIZE_THREAD__)
#define KORVANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KORVANE_VECTOR_CLONES
#endif
