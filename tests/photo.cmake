# wintervale-photo, run as a child the way the saver runs it, on scenes and
# broken files made by the tests; the renderer checks where the snow lands.
if(TARGET wintervale-photo)
  add_executable(photo_tool_test tools/photo_tool_test.cpp)
  target_link_libraries(photo_tool_test PRIVATE test_support photo_derive)
  target_compile_definitions(photo_tool_test PRIVATE
    WINTERVALE_PHOTO="$<TARGET_FILE:wintervale-photo>"
    WINTERVALE_RENDER="$<TARGET_FILE:wintervale-render>")
  add_dependencies(photo_tool_test wintervale-photo wintervale-render scene_pack)
  gtest_discover_tests(photo_tool_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 300)
endif()

# The chains of ledges (tools/photo/chains.h) on ledge maps drawn by the test.
if(TARGET photo_derive)
  add_executable(photo_chains_test tools/photo_chains_test.cpp)
  target_link_libraries(photo_chains_test PRIVATE photo_derive GTest::gtest GTest::gtest_main)
  gtest_discover_tests(photo_chains_test DISCOVERY_TIMEOUT 30)
  # The sky finder (tools/photo/sky.cpp) on pictures drawn by the test.
  add_executable(photo_sky_test tools/photo_sky_test.cpp)
  target_link_libraries(photo_sky_test PRIVATE photo_derive GTest::gtest GTest::gtest_main)
  gtest_discover_tests(photo_sky_test DISCOVERY_TIMEOUT 30)
  # The ledges (tools/photo/ledges.cpp) on thin bands drawn by the test.
  add_executable(photo_caps_test tools/photo_caps_test.cpp)
  target_link_libraries(photo_caps_test PRIVATE photo_derive GTest::gtest GTest::gtest_main)
  gtest_discover_tests(photo_caps_test DISCOVERY_TIMEOUT 30)
  # The depths of long flat ledges (tools/photo/ledges.cpp, pile_growth.h) on pictures drawn by the test.
  add_executable(photo_mounds_test tools/photo_mounds_test.cpp)
  target_link_libraries(photo_mounds_test PRIVATE photo_derive GTest::gtest GTest::gtest_main)
  gtest_discover_tests(photo_mounds_test DISCOVERY_TIMEOUT 30)
  # The layers made of a ledge map (tools/photo/layers.cpp) drawn by the test.
  add_executable(photo_lips_test tools/photo_lips_test.cpp)
  target_link_libraries(photo_lips_test PRIVATE photo_derive GTest::gtest GTest::gtest_main)
  gtest_discover_tests(photo_lips_test DISCOVERY_TIMEOUT 30)
endif()

# wintervale-photo on small real photos (tests/tools/fixtures/) with their
# skylines; photo_fixtures.h is the harness other photo tests can use.
if(TARGET wintervale-photo)
  add_library(photo_fixture_support STATIC tools/photo_fixtures.cpp)
  target_link_libraries(photo_fixture_support PUBLIC test_support photo_derive)
  target_compile_definitions(photo_fixture_support PRIVATE
    WINTERVALE_PHOTO_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tools/fixtures")
  add_executable(photo_fixtures_test tools/photo_fixtures_test.cpp)
  target_link_libraries(photo_fixtures_test PRIVATE photo_fixture_support)
  target_compile_definitions(photo_fixtures_test PRIVATE
    WINTERVALE_PHOTO="$<TARGET_FILE:wintervale-photo>"
    WINTERVALE_RENDER="$<TARGET_FILE:wintervale-render>")
  add_dependencies(photo_fixtures_test wintervale-photo wintervale-render)
  gtest_discover_tests(photo_fixtures_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 600)
endif()

# The EXIF orientation of a JPEG, applied as the photo is read.
if(TARGET photo_derive)
  add_executable(photo_orientation_test tools/photo_orientation_test.cpp)
  target_link_libraries(photo_orientation_test PRIVATE photo_derive GTest::gtest GTest::gtest_main)
  target_compile_definitions(photo_orientation_test PRIVATE
    WINTERVALE_PHOTO_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tools/fixtures")
  gtest_discover_tests(photo_orientation_test DISCOVERY_TIMEOUT 30)
endif()

# The snow's shade along a ledge (layerIndexes) on layers drawn by the test.
if(TARGET photo_derive)
  add_executable(photo_shade_test tools/photo_shade_test.cpp)
  target_link_libraries(photo_shade_test PRIVATE photo_derive GTest::gtest GTest::gtest_main)
  gtest_discover_tests(photo_shade_test DISCOVERY_TIMEOUT 30)
endif()
