# Runs a sample host as a process, headless and unattended, from Sample/: it must present
# DRAVIK_QUIT_AFTER_FRAMES frames, close, return 0 and leave its screenshot. CONFIG, when given,
# is the folder of the host's settings (XDG_CONFIG_HOME).
file(REMOVE ${SHOT})
set(config_env "")
if(CONFIG)
  file(REMOVE_RECURSE ${CONFIG})
  set(config_env XDG_CONFIG_HOME=${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env DRAVIK_BACKEND=headless ${config_env}
                        DRAVIK_QUIT_AFTER_FRAMES=40 DRAVIK_SCREENSHOT=${SHOT} ${HOST}
                WORKING_DIRECTORY ${SAMPLE_DIR} RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${HOST} ended with ${result}")
endif()
file(SIZE ${SHOT} size)
if(size LESS 1000)
  message(FATAL_ERROR "no screenshot in ${SHOT}")
endif()
