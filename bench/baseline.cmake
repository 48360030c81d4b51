# The yardsticks every other figure is read against, and the toolkit's own.
list(APPEND BENCH_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/baseline_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scale_bench.cpp
)
