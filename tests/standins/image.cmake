# The program's own JPEG and PNG decoders against Debian's SDL_image.
add_executable(standin_image_test
  ${CMAKE_CURRENT_LIST_DIR}/image_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_variants.cpp
)
target_link_libraries(standin_image_test PRIVATE test_support wintervale_image_decoders)
target_compile_definitions(standin_image_test PRIVATE BUILT_PACK_DIR="${CMAKE_BINARY_DIR}/Wintervale/")
add_dependencies(standin_image_test scene_pack)
gtest_discover_tests(standin_image_test DISCOVERY_TIMEOUT 30)

# A sweep over any number of files, run by hand (see its header):
# cmake --build build --target standin_image_sweep
add_executable(standin_image_sweep EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/image_sweep.cpp)
target_include_directories(standin_image_sweep PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(standin_image_sweep PRIVATE wintervale_image_decoders PkgConfig::SDL)

# SDL_image's names from the stand-in library, in a program without SDL_image.
add_executable(standin_image_entry_test ${CMAKE_CURRENT_LIST_DIR}/image_entry_test.cpp)
target_link_libraries(standin_image_entry_test PRIVATE wintervale_image_standin GTest::gtest GTest::gtest_main)
target_compile_definitions(standin_image_entry_test PRIVATE BUILT_PACK_DIR="${CMAKE_BINARY_DIR}/Wintervale/")
add_dependencies(standin_image_entry_test scene_pack)
gtest_discover_tests(standin_image_entry_test DISCOVERY_TIMEOUT 30)
