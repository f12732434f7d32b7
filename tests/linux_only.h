#pragma once

// Whether the tests take Linux's own ways where POSIX has none: on Linux,
// and there not with DIGIT_SWAP_TEST_POSIX_ONLY, which has them take the
// ways they take on every other POSIX system instead, so that those are
// built and run here too. Each such way is fenced off in one function of
// its own, whose name begins with linux_.
#if defined(__linux__) && !defined(DIGIT_SWAP_TEST_POSIX_ONLY)
#define DIGIT_SWAP_TEST_LINUX 1
#else
#define DIGIT_SWAP_TEST_LINUX 0
#endif
