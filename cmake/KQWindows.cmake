# The Windows build: Unicode Win32 programs for x86_64, tests run through Wine.
set(KQ_CACHE "$ENV{KQ_CACHE}" CACHE PATH "set-up cache with the cross-built dependencies")
include("${KQ_CACHE}/deps.cmake" OPTIONAL RESULT_VARIABLE kq_deps_found)
if(NOT kq_deps_found)
  message(FATAL_ERROR "dependency paths not found; run tools/setup.sh (or ./kq) first")
endif()

add_library(kq_win32 INTERFACE)
target_compile_definitions(kq_win32 INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_compile_options(kq_win32 INTERFACE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/mingw_fixes.h")

# GoogleTest cross-built for MinGW.
add_library(kq_gtest INTERFACE)
target_include_directories(kq_gtest INTERFACE "${KQ_GTEST_DIR}/include")
target_link_libraries(kq_gtest INTERFACE
  "${KQ_GTEST_DIR}/lib/libgmock.a" "${KQ_GTEST_DIR}/lib/libgtest.a")
add_library(kq_gtest_main INTERFACE)
target_link_libraries(kq_gtest_main INTERFACE
  "${KQ_GTEST_DIR}/lib/libgtest_main.a" kq_gtest)
target_sources(kq_gtest_main INTERFACE "${PROJECT_SOURCE_DIR}/tests/support/TestOutput.cpp")

# The dependencies, for the units that call them.
add_library(kq_zlib INTERFACE)
target_link_libraries(kq_zlib INTERFACE z)
add_library(kq_pcre2 INTERFACE)
target_include_directories(kq_pcre2 INTERFACE "${KQ_PCRE2_DIR}/include")
target_compile_definitions(kq_pcre2 INTERFACE PCRE2_STATIC)
target_link_libraries(kq_pcre2 INTERFACE
  "${KQ_PCRE2_DIR}/lib/libpcre2-16.a" "${KQ_PCRE2_DIR}/lib/libpcre2-8.a")
add_library(kq_7zdec INTERFACE)
target_include_directories(kq_7zdec INTERFACE "${KQ_7ZIP_DIR}/include/7z")
target_link_libraries(kq_7zdec INTERFACE "${KQ_7ZIP_DIR}/lib/lib7zdec.a")
if(NOT KQ_SOUNDTOUCH_DIR)
  message(FATAL_ERROR "SoundTouch not set up: run tools/setup.sh")
endif()
add_library(kq_soundtouch INTERFACE)
target_include_directories(kq_soundtouch INTERFACE "${KQ_SOUNDTOUCH_DIR}/include")
target_link_libraries(kq_soundtouch INTERFACE "${KQ_SOUNDTOUCH_DIR}/lib/libSoundTouch.a")
# OpenSSL is loaded at run time; its headers give the function types.
add_library(kq_openssl_headers INTERFACE)
target_include_directories(kq_openssl_headers INTERFACE "${KQ_OPENSSL_DIR}/include")
set(KQ_OPENSSL_DLLS "${KQ_OPENSSL_DIR}/bin/libcrypto-3-x64.dll" "${KQ_OPENSSL_DIR}/bin/libssl-3-x64.dll")

set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/wine-run")
set(KQ_TEST_PREFIX "wine.")
set(KQ_TEST_LABEL "wine")

# nlohmann-json is header-only: its Debian headers are used as they are, from
# a folder holding only them (the rest of /usr/include is not for MinGW).
set(KQ_JSON_INCLUDE "${CMAKE_BINARY_DIR}/json-include")
file(COPY /usr/include/nlohmann DESTINATION "${KQ_JSON_INCLUDE}")
add_library(kq_json INTERFACE)
target_include_directories(kq_json SYSTEM INTERFACE "${KQ_JSON_INCLUDE}")

# Resource scripts (embedded data files, see kq_embed_data).
enable_language(RC)
