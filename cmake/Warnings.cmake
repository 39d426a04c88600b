# Every target links halvine_options: the warning flags and the optional sanitizers live here only.
add_library(halvine_options INTERFACE)
target_compile_options(halvine_options INTERFACE -Wall -Wextra -Wpedantic)
if(HALVINE_SANITIZE)
  target_compile_options(halvine_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(halvine_options INTERFACE -fsanitize=address,undefined)
endif()
