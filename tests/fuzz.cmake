# The inputs the fuzz targets (fuzz/) found faults with, each kept in
# tests/fuzz/found/TARGET/ and read again by the shipped reader; and the
# byte entry points the targets use, against the path-taking readers.
if(TARGET photo_derive)
  add_executable(fuzz_found_test fuzz/found_test.cpp)
  target_link_libraries(fuzz_found_test PRIVATE test_support photo_derive)
  target_compile_definitions(fuzz_found_test PRIVATE
    FUZZ_FOUND_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/found"
    FUZZ_SEEDS_DIR="${PROJECT_SOURCE_DIR}/fuzz/seeds"
    PHOTO_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tools/fixtures")
  gtest_discover_tests(fuzz_found_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endif()
