# CMake toolchain for the Windows build: Debian's mingw-w64 (POSIX threads,
# for std::thread and std::mutex) targeting x86_64 Windows. The libraries
# come from tools/windows/cross-deps.sh, installed in WINTERVALE_DEPS.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(WINTERVALE_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the cross-built libraries")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${WINTERVALE_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The cross-built libraries' headers are this target's system headers, as
# /usr/include is on Linux: <SDL/SDL.h> and <jpeglib.h> are found there.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${WINTERVALE_DEPS}/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${WINTERVALE_DEPS}/include)

# The C++ runtime and the threads library go into the program, so only
# SDL.dll (LGPL, replaceable by the user) lies beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")

# pkg-config reads only the cross-built libraries' files. CMake reads this
# file again for each compiler check, in a scratch folder of its own, and
# the environment outlives the check: only the build's own reading sets it.
get_property(checking GLOBAL PROPERTY IN_TRY_COMPILE)
if(checking)
  return()
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${WINTERVALE_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
