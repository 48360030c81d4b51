# Long runs of the sanitized renderer (build-asan/, built by `make sanitize`,
# which `make test` runs first) on the default pack: any invalid access, leak
# or undefined behaviour fails them. Skipped when that build is missing.
if(NOT WINTERVALE_SANITIZE AND TARGET scene_pack)
  set(WINTERVALE_SANITIZED_RENDER "${PROJECT_SOURCE_DIR}/build-asan/wintervale-render"
      CACHE FILEPATH "The renderer built with WINTERVALE_SANITIZE, for the sanitized test runs")
  # name|seconds on a slow machine (CTest starts the longest first)|arguments
  set(sanitized_runs
      "201x201|6|--size 201x201 --frames 10000"
      "1366x768|20|--size 1366x768 --frames 10000"
      "1920x1080|35|--size 1920x1080 --frames 10000"
      "16bit|2|--size 640x480 --depth 16 --frames 2000"
      "24bit|3|--size 640x480 --depth 24 --frames 2000"
      "8bit|3|--size 320x240 --depth 8 --frames 500"
      # 4096 ms before the tick count wraps: 2000 frames go 62 s past it.
      "tickwrap|3|--size 640x480 --ticks 4294963200 --frames 2000 --dump")
  foreach(run ${sanitized_runs})
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 name)
    list(GET parts 1 cost)
    list(GET parts 2 arguments)
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    add_test(NAME sanitized_render_${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/checks/sanitized-run.sh ${WINTERVALE_SANITIZED_RENDER}
                     --data ${CMAKE_BINARY_DIR}/Wintervale ${arguments})
    set_tests_properties(sanitized_render_${name} PROPERTIES LABELS sanitize TIMEOUT 900 SKIP_RETURN_CODE 77
                                                         COST ${cost})
  endforeach()
endif()
