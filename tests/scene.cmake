# Tests of the winter scene: probe, flake set-up, pacing, snowfall (with a
# slow reference of the step), sleigh, star, and the headless renderer.
add_library(scene_test_support STATIC scene/scene_support.cpp)
target_link_libraries(scene_test_support PUBLIC test_support)

add_executable(scene_test
  scene/layers_test.cpp
  scene/dots_test.cpp
  scene/marks_test.cpp
  scene/probe_test.cpp
  scene/flakes_test.cpp
  scene/snowfall_test.cpp
  scene/open_sky_test.cpp
  scene/reference_test.cpp
  scene/sleigh_test.cpp
  scene/star_test.cpp
  scene/settings_test.cpp
)
target_link_libraries(scene_test PRIVATE scene_test_support imagewrite)
gtest_discover_tests(scene_test PROPERTIES TIMEOUT 300)

# These define showProgress and aalineRGBA themselves, to record the calls.
add_executable(scene_seams_test scene/seams_test.cpp)
target_link_libraries(scene_seams_test PRIVATE scene_test_support)
gtest_discover_tests(scene_seams_test PROPERTIES TIMEOUT 300)

# This one defines the clock itself, to script the tick readings.
add_executable(scene_pace_test scene/pace_test.cpp)
target_link_libraries(scene_pace_test PRIVATE wintervale_core GTest::gtest GTest::gtest_main)
gtest_discover_tests(scene_pace_test)

if(TARGET wintervale-render)
  add_executable(render_test scene/render_test.cpp scene/render_settings_test.cpp scene/render_support.cpp)
  target_link_libraries(render_test PRIVATE scene_test_support)
  target_compile_definitions(render_test PRIVATE WINTERVALE_RENDER="$<TARGET_FILE:wintervale-render>"
                                                 WINTERVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(render_test wintervale-render)
  gtest_discover_tests(render_test PROPERTIES TIMEOUT 300)
endif()
