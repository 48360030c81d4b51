# The surface toolkit on in-memory surfaces: pixels, blending, locks, blits,
# text, scaling and the alpha shift; and the programs' last resort.
add_executable(toolkit_test
  toolkit/surface_test.cpp
  toolkit/scale_test.cpp
  toolkit/last_resort_test.cpp
)
target_link_libraries(toolkit_test PRIVATE test_support)
gtest_discover_tests(toolkit_test PROPERTIES TIMEOUT 120)
