# Benchmarks of the winter scene: flake set-up and the frame, each against a
# bare full-screen blit measured in the same run. The pack is the default one
# (build/Wintervale) when present, else a fixture pack written at 1920x1080.
list(APPEND BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/fixture_pack.cpp
)
include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tools/imagewrite)
link_libraries(imagewrite)
