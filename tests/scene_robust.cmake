# Start-up and frames on odd screens and packs: every colour depth, tiny and
# huge pictures, full layers, and runs across the tick count's wrap.
add_executable(odd_screens_test scene/odd_screens_test.cpp)
target_link_libraries(odd_screens_test PRIVATE scene_test_support)
gtest_discover_tests(odd_screens_test PROPERTIES TIMEOUT 300)
