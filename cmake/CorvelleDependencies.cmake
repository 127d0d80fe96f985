# Where the libraries come from. On Linux: Debian's packages, through pkg-config. On Windows: the prefix
# scripts/build-windows-deps.sh fills (mingw-w64 cross build) or vcpkg (MSVC), through their CMake
# packages, with pkg-config only where a library ships nothing else. Every user links the targets made
# here: corvelle_curl, corvelle_httplib and, when the tune module can be built, corvelle_fluidsynth.
find_package(Threads REQUIRED)
if(CMAKE_CROSSCOMPILING)
  # The build machine's pkg-config would offer its own Linux libraries (FluidSynth, say) to a Windows
  # link: look only in the target's folders.
  list(TRANSFORM CMAKE_FIND_ROOT_PATH APPEND /lib/pkgconfig OUTPUT_VARIABLE target_pkgconfig_dirs)
  string(REPLACE ";" ":" target_pkgconfig_dirs "${target_pkgconfig_dirs}")
  set(ENV{PKG_CONFIG_LIBDIR} "${target_pkgconfig_dirs}")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
find_package(PkgConfig)

add_library(corvelle_curl INTERFACE)
add_library(corvelle_httplib INTERFACE)

if(WIN32)
  find_package(CURL REQUIRED)
  target_link_libraries(corvelle_curl INTERFACE CURL::libcurl ws2_32)

  # vcpkg's cpp-httplib brings a CMake package; the mingw prefix holds the one header.
  find_package(httplib CONFIG QUIET)
  if(TARGET httplib::httplib)
    target_link_libraries(corvelle_httplib INTERFACE httplib::httplib)
  else()
    find_path(CORVELLE_HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
    target_include_directories(corvelle_httplib SYSTEM INTERFACE ${CORVELLE_HTTPLIB_INCLUDE_DIR})
    target_link_libraries(corvelle_httplib INTERFACE ws2_32 Threads::Threads)
  endif()

  # The cross build compiles GoogleTest from Debian's sources with the same compiler; MSVC takes vcpkg's.
  set(CORVELLE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree, for cross builds")
  if(CMAKE_CROSSCOMPILING AND EXISTS ${CORVELLE_GTEST_SOURCE}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${CORVELLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
else()
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(corvelle_curl INTERFACE PkgConfig::CURL)
  target_link_libraries(corvelle_httplib INTERFACE PkgConfig::HTTPLIB)
  find_package(GTest REQUIRED)
endif()

# FluidSynth plays the About window's tune. On Windows it is optional (its own dependencies are many):
# without it the tune module is not built and the About window says that nothing plays, as it does when
# the module is missing at run time.
if(NOT CORVELLE_CORE_ONLY)
  set(fluidsynth_required REQUIRED)
  if(WIN32)
    set(fluidsynth_required "")
  endif()
  if(PkgConfig_FOUND)
    pkg_check_modules(FLUIDSYNTH ${fluidsynth_required} IMPORTED_TARGET fluidsynth)
  endif()
  if(TARGET PkgConfig::FLUIDSYNTH)
    add_library(corvelle_fluidsynth INTERFACE)
    target_link_libraries(corvelle_fluidsynth INTERFACE PkgConfig::FLUIDSYNTH)
  elseif(NOT WIN32)
    message(FATAL_ERROR "FluidSynth (pkg-config fluidsynth) is needed for the tune module")
  else()
    message(STATUS "FluidSynth not found: the tune module is not built, and the About window plays nothing")
  endif()
endif()
