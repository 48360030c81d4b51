# End-to-end tests of the real program in Xvfb that live in tests/e2e/.
add_executable(shell_e2e_test e2e/shell_e2e_test.cpp)
target_link_libraries(shell_e2e_test PRIVATE test_support)
gtest_discover_tests(shell_e2e_test PROPERTIES TIMEOUT 180 LABELS e2e)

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

add_executable(photo_input_e2e_test e2e/photo_input_e2e_test.cpp)
target_link_libraries(photo_input_e2e_test PRIVATE test_support)
target_compile_definitions(photo_input_e2e_test PRIVATE WINTERVALE_VERSION="${WINTERVALE_VERSION}")
gtest_discover_tests(photo_input_e2e_test PROPERTIES TIMEOUT 300 LABELS e2e)

# --help, --version and a bad --size for every program; no display needed.
add_executable(command_answers_e2e_test e2e/command_answers_e2e_test.cpp)
target_include_directories(command_answers_e2e_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(command_answers_e2e_test PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(command_answers_e2e_test PRIVATE WINTERVALE_BUILD_DIR="${CMAKE_BINARY_DIR}"
  WINTERVALE_VERSION="${WINTERVALE_VERSION}")
add_dependencies(command_answers_e2e_test wintervale wintervale-render wintervale-scenegen)
if(TARGET wintervale-photo)
  target_compile_definitions(command_answers_e2e_test PRIVATE WINTERVALE_PHOTO_BUILT)
  add_dependencies(command_answers_e2e_test wintervale-photo)
endif()
gtest_discover_tests(command_answers_e2e_test PROPERTIES TIMEOUT 120 LABELS e2e)

# --desktop with openbox, without a window manager, and under xscreensaver.
add_executable(desktop_e2e_test e2e/desktop_e2e_test.cpp)
target_link_libraries(desktop_e2e_test PRIVATE test_support)
if(TARGET wintervale-photo)
  target_compile_definitions(desktop_e2e_test PRIVATE WINTERVALE_PHOTO_BUILT)
  add_dependencies(desktop_e2e_test wintervale-photo)
endif()
gtest_discover_tests(desktop_e2e_test PROPERTIES TIMEOUT 900 LABELS e2e)

# The image helper's answers, with a stand-in for it, in-process.
add_executable(desktop_capture_e2e_test e2e/desktop_capture_e2e_test.cpp)
target_link_libraries(desktop_capture_e2e_test PRIVATE test_support PkgConfig::X11)
gtest_discover_tests(desktop_capture_e2e_test PROPERTIES TIMEOUT 120 LABELS e2e)
