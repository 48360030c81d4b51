# Installing: `cmake --install` into temporary prefixes, and the Debian package
# built with cpack, installed with apt, run and purged (as root only).
add_library(install_support STATIC install_support.cpp elf_checks.cpp)
target_link_libraries(install_support PUBLIC test_support)
# The tests install what the build made: the program, the pictures, the
# compressed manual page and changelog.
add_dependencies(install_support wintervale wintervale_docs)
if(TARGET scene_pack)
  add_dependencies(install_support scene_pack)
endif()
if(TARGET wintervale-photo)
  add_dependencies(install_support wintervale-photo)
endif()

add_executable(install_layout_test install_layout_test.cpp)
target_link_libraries(install_layout_test PRIVATE install_support)
gtest_discover_tests(install_layout_test PROPERTIES TIMEOUT 300 LABELS e2e)

add_executable(install_hardening_test install_hardening_test.cpp)
target_link_libraries(install_hardening_test PRIVATE install_support)
gtest_discover_tests(install_hardening_test PROPERTIES TIMEOUT 300 LABELS e2e)

add_executable(install_package_test install_package_test.cpp)
target_link_libraries(install_package_test PRIVATE install_support)
gtest_discover_tests(install_package_test PROPERTIES TIMEOUT 1200 LABELS package)
