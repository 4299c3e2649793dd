# Helpers that every folder's CMakeLists uses.
include(GoogleTest)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

# kq_library(NAME [PORTABLE] SOURCES ... [LIBS ...])
# A PORTABLE library holds no Windows code and is built by both builds;
# any other library exists only in the Windows build.
function(kq_library name)
  cmake_parse_arguments(A "PORTABLE" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_PORTABLE AND NOT KQ_WINDOWS)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE kq_warnings)
  if(KQ_WINDOWS)
    target_link_libraries(${name} PUBLIC kq_win32)
  endif()
endfunction()

# kq_test(NAME [PORTABLE] [SERIAL] SOURCES ... [LIBS ...] [LOCK resource] [TIMEOUT s] [FIXTURES name...])
# A GoogleTest program whose cases ctest runs one by one, under Wine in the
# Windows build. Names get the build's prefix ("wine." or "native.") and label.
# SERIAL runs each case alone: tests that send real input need the desktop.
function(kq_test name)
  cmake_parse_arguments(A "PORTABLE;SERIAL" "LOCK;TIMEOUT" "SOURCES;LIBS;FIXTURES" ${ARGN})
  if(KQ_FUZZ OR (NOT A_PORTABLE AND NOT KQ_WINDOWS))
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${A_LIBS} kq_gtest_main kq_warnings)
  if(KQ_WINDOWS)
    target_link_libraries(${name} PRIVATE kq_win32)
  endif()
  set(props LABELS ${KQ_TEST_LABEL} TIMEOUT ${A_TIMEOUT})
  if(A_LOCK)
    list(APPEND props RESOURCE_LOCK ${A_LOCK})
  endif()
  if(A_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(A_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${A_FIXTURES}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${KQ_TEST_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${props})
endfunction()

# kq_program(NAME [GUI] [DLL] SOURCES ... [LIBS ...])
# A Windows program or DLL of ours: Unicode entry point, static runtimes.
function(kq_program name)
  cmake_parse_arguments(A "GUI;DLL" "" "SOURCES;LIBS" ${ARGN})
  if(A_DLL)
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
  else()
    add_executable(${name} ${A_SOURCES})
    target_link_options(${name} PRIVATE -municode)
    if(A_GUI)
      target_link_options(${name} PRIVATE -mwindows)
    endif()
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE ${A_LIBS} kq_win32 kq_warnings)
  if(KQ_HEAP_CHECK)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/HeapCheck.cpp")
  endif()
  kq_split_debug_info(${name})
endfunction()

# kq_page_aligned(TARGET)
# Sections aligned to pages in the file as in memory: the loader maps the file
# as it is instead of copying every section into fresh memory. For what the
# player loads at every start; programs whose files get data written into them
# afterwards (the installer, the uninstaller) keep the usual layout.
function(kq_page_aligned target)
  target_link_options(${target} PRIVATE -Wl,--file-alignment,4096)
endfunction()

# kq_split_debug_info(TARGET)
# The program as shipped and run carries no debug information (Wine reads all
# of it at every start); it is kept beside it in TARGET.debug, which debuggers
# find through the program's debug link.
function(kq_split_debug_info target)
  if(NOT KQ_WINDOWS OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>" "$<TARGET_FILE:${target}>.debug"
    COMMAND "${CMAKE_OBJCOPY}" --strip-debug "--add-gnu-debuglink=$<TARGET_FILE:${target}>.debug"
            "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()

# kq_fuzzer(NAME SOURCES ... [LIBS ...])
# A libFuzzer target fuzz_NAME over platform-free code; built only by the
# fuzz build and run with ./kq fuzz NAME SECONDS. Seed inputs may sit in a
# folder fuzz/NAME beside the CMakeLists.
function(kq_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(KQ_WINDOWS OR NOT KQ_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${A_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS} kq_warnings)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set(seeds "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}")
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz-seeds/${name}" "${seeds}")
endfunction()

# kq_copy_openssl_dlls(TARGET)
# Puts OpenSSL's DLLs beside a Windows program that loads them at run time.
function(kq_copy_openssl_dlls target)
  if(KQ_WINDOWS AND TARGET ${target})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KQ_OPENSSL_DLLS} "$<TARGET_FILE_DIR:${target}>")
  endif()
endfunction()

# kq_embed_data(TARGET [TYPE type] FILES name1 file1 [name2 file2 ...])
# Builds data files into a Windows program as resources of one type
# (default RCDATA), read at run time with FindResourceBytes / FindRcData.
# Relative files are taken from the calling folder.
function(kq_embed_data target)
  if(NOT KQ_WINDOWS)
    return()
  endif()
  cmake_parse_arguments(A "" "TYPE" "FILES" ${ARGN})
  if(NOT A_TYPE)
    set(A_TYPE RCDATA)
  endif()
  list(LENGTH A_FILES n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "kq_embed_data(${target}): FILES needs name/file pairs")
  endif()
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_${A_TYPE}_data.rc")
  set(text "")
  set(deps "")
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET A_FILES ${i} name)
    list(GET A_FILES ${j} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    string(APPEND text "${name} ${A_TYPE} \"${file}\"\n")
    list(APPEND deps "${file}")
  endforeach()
  file(GENERATE OUTPUT "${rc}" CONTENT "${text}")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${deps}")
  target_sources(${target} PRIVATE "${rc}")
endfunction()
