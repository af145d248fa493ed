# Runs the sample host as a process, headless and unattended, from Sample/: it must present
# DRAVIK_QUIT_AFTER_FRAMES frames, close, return 0 and leave its screenshot.
file(REMOVE ${SHOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DRAVIK_BACKEND=headless
                        DRAVIK_QUIT_AFTER_FRAMES=40 DRAVIK_SCREENSHOT=${SHOT} ${HOST}
                WORKING_DIRECTORY ${SAMPLE_DIR} RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Dravik_API ended with ${result}")
endif()
file(SIZE ${SHOT} size)
if(size LESS 1000)
  message(FATAL_ERROR "no screenshot in ${SHOT}")
endif()
