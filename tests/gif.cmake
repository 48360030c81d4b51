# GIF decoding through giflib against SDL_image's loader.
add_executable(gif_test toolkit/gif_test.cpp)
target_link_libraries(gif_test PRIVATE test_support)
gtest_discover_tests(gif_test)
