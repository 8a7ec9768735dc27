// The check a fuzz target makes of an invariant: on failure it prints what
// broke and aborts, which both libFuzzer and the replay runner report as a
// fault of that input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                     \
  do {                                                                                            \
    if (!(condition)) {                                                                           \
      static_cast<void>(                                                                          \
          std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition)); \
      std::abort();                                                                               \
    }                                                                                             \
  } while (false)
