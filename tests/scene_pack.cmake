# The default scene: the pack the build paints, and fresh runs of its generator.
add_executable(scene_pack_test scene_pack_test.cpp)
target_link_libraries(scene_pack_test PRIVATE test_support)
target_compile_definitions(scene_pack_test PRIVATE
  SCENEGEN_PATH="$<TARGET_FILE:wintervale-scenegen>"
  BUILT_PACK_DIR="${CMAKE_BINARY_DIR}/Wintervale/")
add_dependencies(scene_pack_test wintervale-scenegen scene_pack)
gtest_discover_tests(scene_pack_test DISCOVERY_TIMEOUT 30)

# Where the generator puts the cabin and the pines, at many sizes.
add_executable(scenegen_layout_test tools/scenegen_layout_test.cpp)
target_link_libraries(scenegen_layout_test PRIVATE scenecompose GTest::gtest GTest::gtest_main)
gtest_discover_tests(scenegen_layout_test DISCOVERY_TIMEOUT 30)
