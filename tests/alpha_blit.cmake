# The direct per-pixel alpha blit against SDL's own, pixel for pixel.
add_executable(alpha_blit_test toolkit/alpha_blit_test.cpp)
target_link_libraries(alpha_blit_test PRIVATE test_support)
gtest_discover_tests(alpha_blit_test PROPERTIES TIMEOUT 120)
