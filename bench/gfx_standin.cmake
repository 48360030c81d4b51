# The program's own SDL_gfx calls (toolkit/standins) against the library's,
# timed side by side in one run.
list(APPEND BENCH_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gfx_standin_bench.cpp)
list(APPEND BENCH_LIBRARIES wintervale_gfx_standin)
