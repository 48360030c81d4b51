# The screensaver in a host's window (XSCREENSAVER_WINDOW), end to end in
# Xvfb, once under Debian's xscreensaver daemon.
add_executable(host_e2e_test host_e2e_test.cpp)
target_link_libraries(host_e2e_test PRIVATE test_support)
gtest_discover_tests(host_e2e_test PROPERTIES TIMEOUT 180 LABELS e2e)

# Reading whole files through the host layer.
add_executable(read_whole_file_test platform/read_whole_file_test.cpp)
target_link_libraries(read_whole_file_test PRIVATE test_support)
gtest_discover_tests(read_whole_file_test)
