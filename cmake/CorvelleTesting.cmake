# corvelle_add_test(name SOURCES ... LIBS ...): one GoogleTest executable, its cases registered with CTest.
# In the Windows build run under wine, the executable is one CTest test: a wine start per case would cost
# more than the cases themselves, and the output still names every case that fails.
include(GoogleTest)
function(corvelle_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE corvelle_config ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Where tests find files of the source tree (golden files, resources); __FILE__ would not do, as ccache
  # makes it relative to the build folder.
  target_compile_definitions(${name} PRIVATE CORVELLE_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" FIXTURES_REQUIRED wine TIMEOUT 600)
    return()
  endif()
  # Each test's platform plugin is the widget tests' default for the system (tests/support).
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# corvelle_add_test_folder(prefix): every *_test.cpp of the calling folder becomes part of one
# executable per layer: ${prefix}_core (plain GoogleTest main, links only the core) and, for files
# named *_qt_test.cpp, ${prefix}_widgets (one QApplication for the run, links the widgets).
# Tests of what only POSIX systems have (permission bits, FIFOs, users) sit in the folder's posix/
# subfolder and are left out of the Windows build; each says why at its top.
function(corvelle_add_test_folder prefix)
  file(GLOB all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT WIN32)
    file(GLOB posix_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/posix/*_test.cpp)
    list(APPEND all_tests ${posix_tests})
  endif()
  set(core_tests "")
  set(widget_tests "")
  foreach(file IN LISTS all_tests)
    if(file MATCHES "_qt_test\\.cpp$")
      list(APPEND widget_tests ${file})
    else()
      list(APPEND core_tests ${file})
    endif()
  endforeach()
  if(core_tests)
    corvelle_add_test(${prefix}_core SOURCES ${core_tests} LIBS corvelle_core corvelle_test_support GTest::gtest_main
                      LABELS core)
  endif()
  if(widget_tests AND NOT CORVELLE_CORE_ONLY)
    corvelle_add_test(${prefix}_widgets SOURCES ${widget_tests} ${PROJECT_SOURCE_DIR}/tests/support/qt_gtest_main.cpp
                      LIBS corvelle_widgets corvelle_test_support Qt6::Test LABELS widgets)
  endif()
endfunction()
