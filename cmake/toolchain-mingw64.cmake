# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# std::mutex). Libraries are looked up in mingw's own folder and in CORVELLE_WINDOWS_PREFIX, the prefix
# scripts/build-windows-deps.sh fills (libcurl, libpng, Qt). The C++ runtime is linked as DLLs, shipped
# beside the program, because the Qt DLLs share it with the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Passed on to the small projects CMake builds to probe the compiler.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVELLE_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CORVELLE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and other built programs run through wine (wine picks its 64-bit loader for a 64-bit program).
find_program(CORVELLE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(CORVELLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVELLE_WINE})
endif()
