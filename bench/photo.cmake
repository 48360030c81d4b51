# wintervale-photo's measures: the scorer of its derived layers (against the
# default scene's true layers, or a skyline marked by hand). bench/photo.sh
# runs it with the speed and memory figures.
if(TARGET photo_derive)
  add_executable(wintervale-photo-score photo_score.cpp)
  target_link_libraries(wintervale-photo-score PRIVATE photo_derive)
  set_target_properties(wintervale-photo-score PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
