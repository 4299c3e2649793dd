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

# kq_test(NAME [PORTABLE] SOURCES ... [LIBS ...] [LOCK resource] [TIMEOUT s] [FIXTURES name...])
# A GoogleTest program whose cases ctest runs one by one, under Wine in the
# Windows build. Names get the build's prefix ("wine." or "native.") and label.
function(kq_test name)
  cmake_parse_arguments(A "PORTABLE" "LOCK;TIMEOUT" "SOURCES;LIBS;FIXTURES" ${ARGN})
  if(NOT A_PORTABLE AND NOT KQ_WINDOWS)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 60)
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
endfunction()
