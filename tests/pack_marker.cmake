# The marker the scene generator leaves in its packs, painted small and checked
# with the reader the screensaver will use.
add_executable(pack_marker_test shell/pack_marker_test.cpp)
target_link_libraries(pack_marker_test PRIVATE test_support)
target_compile_definitions(pack_marker_test PRIVATE
  SCENEGEN_PATH="$<TARGET_FILE:wintervale-scenegen>" WINTERVALE_VERSION="${WINTERVALE_VERSION}")
add_dependencies(pack_marker_test wintervale-scenegen)
gtest_discover_tests(pack_marker_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
