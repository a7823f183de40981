# TESMORA_FUZZERS builds the targets of tests/fuzz as libFuzzer fuzzers. Clang only, in a build folder of
# its own (scripts/fuzz.sh): every library is then instrumented for the fuzzer's coverage and checked by the
# address and undefined-behaviour sanitizers. The default build leaves it off and needs no clang.
option(TESMORA_FUZZERS "Build tests/fuzz as libFuzzer fuzzers (needs clang)" OFF)
if(TESMORA_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESMORA_FUZZERS needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Another compiler's warnings must not stop a fuzzing run; the default build keeps them errors.
  target_compile_options(tesmora_common INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -Wno-error)
  target_link_options(tesmora_common INTERFACE -fsanitize=address,undefined)
endif()
