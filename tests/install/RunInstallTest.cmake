# Runs `cmake --install` of BUILD_DIR into a fresh prefix, then builds and runs hosts against
# that prefix: the engine-only host of ENGINE_ONLY_SOURCE (linked with libDravik.so alone, run
# without LD_LIBRARY_PATH), the first program of the README (its CMake and C++ blocks, on a
# copy of PICTURE) and the host of HOST_SOURCE, once with find_package(Dravik), once with
# pkg-config.
cmake_minimum_required(VERSION 3.25)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output WORKING_DIRECTORY ${WORK_DIR})
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}\n${output}")
  endif()
endfunction()

# The text of the README's first fenced block of the given language.
function(readme_block language out)
  file(READ ${README} readme)
  set(fence "```${language}\n")
  string(FIND "${readme}" "${fence}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "the README has no ${language} block")
  endif()
  string(LENGTH "${fence}" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(FIND "${rest}" "```" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file include/Dravik/Dravik.h include/DravikPlatform/windows.h
        lib/cmake/Dravik/DravikConfig.cmake lib/pkgconfig/dravik.pc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install prefix lacks ${file}")
  endif()
endforeach()

list(JOIN EXTRA_FLAGS " " flags)
separate_arguments(flagList UNIX_COMMAND "${flags}")
set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
set(noLibraryPath ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH)

# A host that calls only CDravik, linked with the engine alone: without LD_LIBRARY_PATH the
# loader finds libDravikPlatform.so only through the engine's run path.
execute_process(COMMAND ${PKG_CONFIG} --cflags dravik RESULT_VARIABLE result
                OUTPUT_VARIABLE engineFlags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know dravik")
endif()
separate_arguments(engineFlags UNIX_COMMAND "${engineFlags}")
run(${CXX_COMPILER} -std=c++20 ${flagList} ${ENGINE_ONLY_SOURCE}/EngineOnly.cpp ${engineFlags}
    -L${prefix}/lib -lDravik -Wl,--enable-new-dtags -Wl,-rpath,${prefix}/lib
    -o ${WORK_DIR}/engine_only)
run(${noLibraryPath} ${WORK_DIR}/engine_only)

# The README's first program, built as the README says, on a picture of the samples; it ends
# when the platform closes its window after a few presents.
readme_block(cmake firstCmake)
readme_block(cpp firstProgram)
file(WRITE ${WORK_DIR}/first-program/CMakeLists.txt "${firstCmake}")
file(WRITE ${WORK_DIR}/first-program/FirstProgram.cpp "${firstProgram}")
run(${CMAKE_COMMAND} -S ${WORK_DIR}/first-program -B ${WORK_DIR}/first-program/build
    -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/first-program/build)
file(COPY_FILE ${PICTURE} ${WORK_DIR}/picture.bmp)
run(${noLibraryPath} DRAVIK_QUIT_AFTER_FRAMES=3 ${WORK_DIR}/first-program/build/first_program)

set(ENV{LD_LIBRARY_PATH} "${prefix}/lib:$ENV{LD_LIBRARY_PATH}")

# The CMake package.
run(${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${WORK_DIR}/cmake-host -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-host)
run(${WORK_DIR}/cmake-host/tiny_host one "two words")

# The pkg-config files.
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs dravik dravik-entry
                RESULT_VARIABLE result OUTPUT_VARIABLE pkgFlags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know dravik and dravik-entry")
endif()
separate_arguments(pkgFlags UNIX_COMMAND "${pkgFlags}")
run(${CXX_COMPILER} -std=c++20 ${flagList} ${HOST_SOURCE}/TinyHost.cpp ${pkgFlags}
    -o ${WORK_DIR}/tiny_host_pc)
run(${WORK_DIR}/tiny_host_pc one "two words")
