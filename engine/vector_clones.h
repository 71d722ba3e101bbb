// A loop built for the AVX2 lanes as well as the baseline, the better one
// chosen when the program loads. The choice needs the loader's indirect
// functions, which ELF systems have and Windows programs do not; there the
// baseline build alone is used. Both give the same results: the loops it is
// used on are integer arithmetic. The thread sanitizer cannot run the pick
// either (it happens before the sanitizer's run time is ready), so its
// builds keep the baseline too.
#pragma once

#if defined(__ELF__) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(__SANITIZE_THREAD__) && !defined(__clang__)
#define KORVANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KORVANE_VECTOR_CLONES
#endif

// The fuzzers (built with clang, which cannot combine the pick above with
// this attribute, so they keep the baseline) would otherwise put coverage
// hooks on every compare of these inner loops: a noisy image then costs
// hundreds of times its normal time, and a fuzz run spends itself on one
// input. The loops are plain integer arithmetic with no branch worth
// exploring.
#if defined(__clang__)
#define KORVANE_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KORVANE_NO_COVERAGE
#endif
