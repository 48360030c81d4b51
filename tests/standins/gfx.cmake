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
)
target_include_directories(gfx_standin_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gfx_standin_test PRIVATE wintervale_gfx_standin PkgConfig::REAL_SDL_GFX GTest::gtest
                                               GTest::gtest_main)
gtest_discover_tests(gfx_standin_test PROPERTIES TIMEOUT 300)
