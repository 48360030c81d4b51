# The near flakes' alpha blit: SDL's against the direct one, in one run.
list(APPEND BENCH_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/alpha_blit_bench.cpp)
