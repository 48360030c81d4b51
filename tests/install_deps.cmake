# tools/install-deps.sh's choices (what counts as installed, waiting for apt's
# locks), run against fake dpkg and apt tools.
add_executable(install_deps_test install_deps_test.cpp)
target_link_libraries(install_deps_test PRIVATE test_support)
target_compile_definitions(install_deps_test PRIVATE WINTERVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(install_deps_test PROPERTIES TIMEOUT 120)
