# The Windows build's programs run here under wine: the tests, and the tools they start. Every target
# gets a generated runner as its emulator, which gives wine the build's own prefix and the DLL folders.
find_program(CORVELLE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CORVELLE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)

# The folders of the DLLs the programs load: the mingw runtime's and the dependency prefix's.
set(corvelle_dll_folders "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE dll_path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "${dll} not found beside the mingw-w64 compiler")
  endif()
  get_filename_component(dll_folder ${dll_path} DIRECTORY)
  get_filename_component(dll_folder ${dll_folder} REALPATH)
  list(APPEND corvelle_dll_folders ${dll_folder})
  set(CORVELLE_RUNTIME_DLLS ${CORVELLE_RUNTIME_DLLS} ${dll_path})
endforeach()
list(APPEND corvelle_dll_folders ${CORVELLE_WINDOWS_PREFIX}/bin)
list(REMOVE_DUPLICATES corvelle_dll_folders)
# wine takes Windows paths; the Unix root is its drive Z:.
set(CORVELLE_WINE_PATH "")
foreach(folder IN LISTS corvelle_dll_folders)
  string(REPLACE "/" "\\" folder "Z:${folder}")
  if(CORVELLE_WINE_PATH)
    string(APPEND CORVELLE_WINE_PATH ";")
  endif()
  string(APPEND CORVELLE_WINE_PATH "${folder}")
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh.in ${PROJECT_BINARY_DIR}/run-under-wine @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/run-under-wine)

# Registers the test that makes the wine prefix once, before the tests run side by side (about ten
# seconds), with the CJK font the Linux run uses installed into it, so that widgets measure Chinese text
# as they would on a Chinese Windows.
function(corvelle_add_wine_prefix_test)
  find_file(CORVELLE_CJK_FONT wqy-microhei.ttc PATHS /usr/share/fonts/truetype/wqy NO_CMAKE_FIND_ROOT_PATH)
  add_test(NAME wine_prefix
           COMMAND ${CMAKE_COMMAND} -DRUNNER=${PROJECT_BINARY_DIR}/run-under-wine -DPREFIX=${CORVELLE_WINE_PREFIX}
                   -DFONT=${CORVELLE_CJK_FONT} -P ${PROJECT_SOURCE_DIR}/cmake/make-wine-prefix.cmake)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
endfunction()
