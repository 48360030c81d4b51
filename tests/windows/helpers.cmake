# Windows programs that only the Wine tests (tests/windows/) use, built with
# the Windows programs so the tests find them in the Windows build folder.
# They are not part of the screensaver and stay out of the zip.
add_executable(send_message ${CMAKE_CURRENT_LIST_DIR}/send_message.cpp)
