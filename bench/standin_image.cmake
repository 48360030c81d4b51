# The program's own JPEG and PNG decoders against SDL_image, in one run.
list(APPEND BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standin_image_bench.cpp)
link_libraries(wintervale_image_decoders imagewrite)
