# The program's own SDL_gfx calls (toolkit/standins) held to the real library
# byte for byte: both are linked into one program, the stand-ins under their
# own names.
pkg_check_modules(REAL_SDL_GFX REQUIRED IMPORTED_TARGET SDL_gfx)
add_executable(gfx_standin_test
  standins/gfx_support.cpp
  standins/gfx_pixel_test.cpp
  standins/gfx_aaline_test.cpp
  standins/gfx_text_test.cpp
  standins/gfx_shrink_test.cpp
  standins/gfx_rgba_blit_test.cpp
  standins/gfx_refusals_test.cpp
)
target_include_directories(gfx_standin_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gfx_standin_test PRIVATE wintervale_gfx_standin PkgConfig::REAL_SDL_GFX GTest::gtest
                                               GTest::gtest_main)
gtest_discover_tests(gfx_standin_test PROPERTIES TIMEOUT 300)

# The headless renderer again, with the stand-ins taking SDL_gfx's place, held
# to the same checked-in digests as the renderer on the real library.
if(TARGET wintervale-render)
  add_executable(wintervale-render-standin ${PROJECT_SOURCE_DIR}/tools/render/main.cpp)
  target_link_libraries(wintervale-render-standin PRIVATE wintervale_gfx_entry render_support)
  target_compile_definitions(wintervale-render-standin PRIVATE WINTERVALE_VERSION="${WINTERVALE_VERSION}")
  # The stand-ins' definitions are in the program itself; with --as-needed
  # the linker then drops SDL_gfx, which the core still names, so no call
  # can reach the real library unnoticed.
  target_link_options(wintervale-render-standin PRIVATE -Wl,--as-needed)
  set_target_properties(wintervale-render-standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

  add_executable(render_standin_test scene/render_test.cpp scene/render_support.cpp)
  target_link_libraries(render_standin_test PRIVATE scene_test_support)
  target_compile_definitions(render_standin_test PRIVATE
    WINTERVALE_RENDER="$<TARGET_FILE:wintervale-render-standin>"
    WINTERVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(render_standin_test wintervale-render-standin)
  add_test(NAME standin_render_matches_the_checked_in_digests
           COMMAND render_standin_test --gtest_filter=RenderProgramTest.FixedRunsMatchTheirCheckedInDigests)
  set_tests_properties(standin_render_matches_the_checked_in_digests PROPERTIES TIMEOUT 600)

  add_executable(gfx_standin_render_test standins/gfx_render_test.cpp)
  target_link_libraries(gfx_standin_render_test PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(gfx_standin_render_test PRIVATE
    WINTERVALE_RENDER_STANDIN="$<TARGET_FILE:wintervale-render-standin>"
    WINTERVALE_RENDER="$<TARGET_FILE:wintervale-render>")
  add_dependencies(gfx_standin_render_test wintervale-render-standin wintervale-render)
  gtest_discover_tests(gfx_standin_render_test)
endif()
