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
endif()
