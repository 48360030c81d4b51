# Shared test support: the dummy-video fixture, generated fixture packs, and
# the Xvfb harness for end-to-end runs of the real binary.
add_library(test_support STATIC
  support/dummy_video.cpp
  support/fixture_pack.cpp
  support/broken_files.cpp
  support/two_scenes.cpp
  support/xvfb.cpp
  support/xscreensaver.cpp
)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tools/imagewrite)
find_package(ZLIB REQUIRED)
target_link_libraries(test_support PUBLIC wintervale_core imagewrite ZLIB::ZLIB GTest::gtest GTest::gtest_main)
# End-to-end tests copy the real program next to their data folders.
target_compile_definitions(test_support PRIVATE WINTERVALE_BINARY="$<TARGET_FILE:wintervale>"
                                        PUBLIC WINTERVALE_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_support wintervale)
