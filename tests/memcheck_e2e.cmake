# The real program under Valgrind's memcheck in Xvfb, start-up to SIGTERM.
add_executable(memcheck_e2e_test memcheck_e2e_test.cpp)
target_link_libraries(memcheck_e2e_test PRIVATE test_support)
target_compile_definitions(memcheck_e2e_test PRIVATE
  WINTERVALE_X11_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/support/x11-input-method.supp")
gtest_discover_tests(memcheck_e2e_test PROPERTIES TIMEOUT 600 LABELS valgrind)
