# The screensaver shell: command line, input, loading screen, start-up with
# fixture packs in-process; the real binary end to end in Xvfb is in e2e.cmake.
add_executable(shell_test
  shell/command_line_test.cpp
  shell/desktop_layers_test.cpp
  shell/input_test.cpp
  shell/loading_test.cpp
  shell/options_test.cpp
  shell/painter_test.cpp
  shell/photo_file_test.cpp
  shell/pictures_test.cpp
  shell/progress_test.cpp
  shell/scene_cache_test.cpp
  shell/settings_entry_test.cpp
)
target_link_libraries(shell_test PRIVATE test_support)
target_compile_definitions(shell_test PRIVATE WINTERVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(shell_test PROPERTIES TIMEOUT 120)
