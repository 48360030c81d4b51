# The screensaver in a host's window (XSCREENSAVER_WINDOW), end to end in
# Xvfb, once under Debian's xscreensaver daemon.
add_executable(host_e2e_test host_e2e_test.cpp)
target_link_libraries(host_e2e_test PRIVATE test_support)
gtest_discover_tests(host_e2e_test PROPERTIES TIMEOUT 180 LABELS e2e)
