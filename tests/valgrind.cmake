# The plain (unsanitized) renderer under Valgrind's memcheck for a short run on
# the default pack: any invalid read or write, use of uninitialised memory or
# definitely lost block fails it. Memory still reachable at exit (SDL's and
# the scene's, freed by the end of the process) is not counted.
find_program(VALGRIND valgrind)
if(VALGRIND AND TARGET wintervale-render AND TARGET scene_pack)
  set(valgrind_command ${VALGRIND} --tool=memcheck --error-exitcode=1 --leak-check=full
      --errors-for-leak-kinds=definite)
  set(valgrind_runs "32bit|--depth 32" "16bit|--depth 16")
  foreach(run ${valgrind_runs})
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 name)
    list(GET parts 1 arguments)
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/valgrind-${name})
    file(MAKE_DIRECTORY ${out})
    add_test(NAME valgrind_render_${name}
             COMMAND ${valgrind_command} $<TARGET_FILE:wintervale-render>
                     --data ${CMAKE_BINARY_DIR}/Wintervale --size 201x201 --frames 30 --dump --out ${out} ${arguments})
    set_tests_properties(valgrind_render_${name} PROPERTIES LABELS valgrind TIMEOUT 600 COST 8)
  endforeach()
elseif(NOT VALGRIND)
  message(STATUS "valgrind not found: the memcheck runs are left out (tools/install-deps.sh installs it)")
endif()
