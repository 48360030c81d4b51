# The cross-built Windows programs in Wine under Xvfb (tests/windows/), only
# when a Windows build is named: `make test-windows` names $(WIN_DIR). Their
# label, windows, is one `make test` leaves out: it builds nothing for Windows.
set(WINTERVALE_WINDOWS_DIR "" CACHE PATH "A finished Windows build (make windows) for the Wine tests")
if(WINTERVALE_WINDOWS_DIR AND TARGET wintervale-render)
  add_executable(wine_e2e_test windows/wine_e2e_test.cpp)
  target_link_libraries(wine_e2e_test PRIVATE test_support)
  target_compile_definitions(wine_e2e_test PRIVATE WINTERVALE_WINDOWS_DIR="${WINTERVALE_WINDOWS_DIR}"
                                                   WINTERVALE_RENDER="$<TARGET_FILE:wintervale-render>")
  add_dependencies(wine_e2e_test wintervale-render scene_pack)
  # One at a time: the tests share the Wine prefix.
  gtest_discover_tests(wine_e2e_test PROPERTIES TIMEOUT 900 LABELS windows RUN_SERIAL TRUE)
endif()
