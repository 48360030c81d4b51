# End-to-end tests of the real program in Xvfb that live in tests/e2e/.
add_executable(loading_stop_e2e_test e2e/loading_stop_e2e_test.cpp)
target_link_libraries(loading_stop_e2e_test PRIVATE test_support)
gtest_discover_tests(loading_stop_e2e_test PROPERTIES TIMEOUT 300 LABELS e2e)

add_executable(scene_option_e2e_test e2e/scene_option_e2e_test.cpp)
target_link_libraries(scene_option_e2e_test PRIVATE test_support)
gtest_discover_tests(scene_option_e2e_test PROPERTIES TIMEOUT 300 LABELS e2e)

add_executable(painted_scene_e2e_test e2e/painted_scene_e2e_test.cpp)
target_link_libraries(painted_scene_e2e_test PRIVATE test_support)
add_dependencies(painted_scene_e2e_test scene_pack)
target_compile_definitions(painted_scene_e2e_test PRIVATE WINTERVALE_VERSION="${WINTERVALE_VERSION}")
gtest_discover_tests(painted_scene_e2e_test PROPERTIES TIMEOUT 600 LABELS e2e)

# Needs wintervale-photo, which only builds where OpenCV is found.
if(TARGET wintervale-photo)
  add_executable(photo_xscreensaver_e2e_test e2e/photo_xscreensaver_e2e_test.cpp)
  target_link_libraries(photo_xscreensaver_e2e_test PRIVATE test_support)
  target_compile_definitions(photo_xscreensaver_e2e_test PRIVATE WINTERVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(photo_xscreensaver_e2e_test wintervale-photo)
  gtest_discover_tests(photo_xscreensaver_e2e_test PROPERTIES TIMEOUT 300 LABELS e2e)
endif()
