# Every target links halvine_options: the warning flags and the optional sanitizers live here only.
add_library(halvine_options INTERFACE)
target_compile_options(halvine_options INTERFACE -Wall -Wextra -Wpedantic)
if(HALVINE_SANITIZE)
  target_compile_options(halvine_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(halvine_options INTERFACE -fsanitize=address,undefined)
endif()
if(HALVINE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HALVINE_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Every library is instrumented for coverage and both sanitizers; only the fuzz targets link the
  # fuzzer's own main. A sanitizer report aborts, so every finding stops the run with its input.
  target_compile_options(halvine_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(halvine_options INTERFACE -fsanitize=address,undefined)
endif()
