# Shared test support: the dummy-video fixture and generated fixture packs.
add_library(test_support STATIC
  support/dummy_video.cpp
  support/fixture_pack.cpp
)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tools/imagewrite)
target_link_libraries(test_support PUBLIC wintervale_core imagewrite GTest::gtest GTest::gtest_main)
