# The surface toolkit on in-memory surfaces: pixels, blending, locks, blits,
# text, scaling and the alpha shift.
add_executable(toolkit_test
  toolkit_surface_test.cpp
  toolkit_scale_test.cpp
)
target_link_libraries(toolkit_test PRIVATE test_support)
gtest_discover_tests(toolkit_test PROPERTIES TIMEOUT 120)
