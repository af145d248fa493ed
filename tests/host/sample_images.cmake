# The committed sample pictures are the ones the tool draws: the bitmaps byte for byte; the
# JPEG (whose bytes depend on the encoder's version) is only made.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_sample_images ended with ${result}")
endif()
foreach(name a.bmp 벨마로.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${IMAGES}/${name}
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} differs from what the tool draws")
  endif()
endforeach()
file(SIZE ${OUT}/et.jpg size)
if(size LESS 1000)
  message(FATAL_ERROR "no et.jpg made")
endif()
