# Makes the Windows build's wine prefix (cmake -P, from the wine_prefix test) and puts the CJK font into
# its Fonts folder.
execute_process(COMMAND ${RUNNER} wineboot --init RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed: ${result}")
endif()
if(FONT)
  file(COPY ${FONT} DESTINATION ${PREFIX}/drive_c/windows/Fonts)
endif()
