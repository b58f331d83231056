# One options target that every target of the project links.
add_library(talvik_options INTERFACE)
# The arithmetic order and rounding of every single-precision step is fixed: no fused
# multiply-add, no fast-math reassociation.
target_compile_options(talvik_options INTERFACE -Wall -Wextra -ffp-contract=off -fno-fast-math)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_compile_options(talvik_options INTERFACE -O3)
endif()
if(TALVIK_WERROR)
  target_compile_options(talvik_options INTERFACE -Werror)
endif()
if(TALVIK_SANITIZE)
  target_compile_options(talvik_options INTERFACE -fsanitize=address,undefined
                                                  -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(talvik_options INTERFACE -fsanitize=address,undefined)
endif()
if(TALVIK_FUZZ)
  # Every library is instrumented for coverage; only the harnesses link the fuzzer's main.
  target_compile_options(talvik_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  target_link_options(talvik_options INTERFACE -fsanitize=address,undefined)
endif()
target_link_libraries(talvik_options INTERFACE OpenMP::OpenMP_CXX)
