# The program's own decoders for JPEG and PNG pictures, under SDL_image's
# names (toolkit/standins/image_load.h), for hosts without SDL_image.
# wintervale_image_decoders holds them under their own names, so the Linux
# tests can hold them against the real library in one program;
# wintervale_image_standin adds SDL_image's names and its header.
find_package(PkgConfig REQUIRED)
pkg_check_modules(STANDIN_SDL REQUIRED IMPORTED_TARGET sdl)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)

add_library(wintervale_image_decoders STATIC
  ${CMAKE_CURRENT_LIST_DIR}/image_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_file.cpp
)
target_include_directories(wintervale_image_decoders PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(wintervale_image_decoders PUBLIC PkgConfig::STANDIN_SDL JPEG::JPEG PNG::PNG)

add_library(wintervale_image_standin STATIC ${CMAKE_CURRENT_LIST_DIR}/entry_image.cpp)
target_include_directories(wintervale_image_standin PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(wintervale_image_standin PUBLIC wintervale_image_decoders)
