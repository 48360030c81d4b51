# The program's own versions of the SDL_gfx calls it makes (toolkit/standins),
# for builds without SDL_gfx. Two targets:
#   wintervale_gfx_standin  the calls under their own names (standin::...), so
#                           a test can link them beside the real library;
#   wintervale_gfx_entry    SDL_gfx's names and headers over them: link it to
#                           a target instead of SDL_gfx.
#
# The 8x8 font is data from SDL_gfx's development package (zlib licence). It
# is copied into the build folder when configuring, into a folder of its own,
# so no other header of the host's SDL folder reaches a cross compiler.
set(WINTERVALE_GFX_FONT_HEADER /usr/include/SDL/SDL_gfxPrimitives_font.h CACHE FILEPATH
    "SDL_gfx's 8x8 font header, copied into the build folder for the program's own text drawing")
if(NOT EXISTS ${WINTERVALE_GFX_FONT_HEADER})
  message(FATAL_ERROR "${WINTERVALE_GFX_FONT_HEADER} is missing: install libsdl-gfx1.2-dev "
                      "or set WINTERVALE_GFX_FONT_HEADER")
endif()
set(gfx_font_dir ${CMAKE_BINARY_DIR}/standin-font)
configure_file(${WINTERVALE_GFX_FONT_HEADER} ${gfx_font_dir}/SDL_gfxPrimitives_font.h COPYONLY)

find_package(PkgConfig REQUIRED)
pkg_check_modules(STANDIN_SDL REQUIRED IMPORTED_TARGET sdl)

set(gfx_standin_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(wintervale_gfx_standin STATIC
  ${gfx_standin_dir}/pixel.cpp
  ${gfx_standin_dir}/aaline.cpp
  ${gfx_standin_dir}/text.cpp
  ${gfx_standin_dir}/shrink.cpp
  ${gfx_standin_dir}/rgba_blit.cpp
)
target_include_directories(wintervale_gfx_standin PUBLIC ${PROJECT_SOURCE_DIR} PRIVATE ${gfx_font_dir})
target_link_libraries(wintervale_gfx_standin PUBLIC PkgConfig::STANDIN_SDL)

# An object library, so its definitions always enter the program, ahead of
# any SDL_gfx another target may still bring along.
add_library(wintervale_gfx_entry OBJECT ${gfx_standin_dir}/entry_gfx.cpp)
target_include_directories(wintervale_gfx_entry BEFORE PUBLIC ${gfx_standin_dir}/include)
target_link_libraries(wintervale_gfx_entry PUBLIC wintervale_gfx_standin)
