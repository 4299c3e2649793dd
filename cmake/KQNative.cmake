# The native build: platform-free code only, under AddressSanitizer and UBSan.
find_package(GTest REQUIRED)
add_library(kq_gtest INTERFACE)
target_link_libraries(kq_gtest INTERFACE GTest::gtest GTest::gmock)
add_library(kq_gtest_main INTERFACE)
target_link_libraries(kq_gtest_main INTERFACE GTest::gtest_main kq_gtest)

option(KQ_SANITIZE "build with AddressSanitizer and UBSan" ON)
# The fuzz build (./kq fuzz) instruments everything for libFuzzer and builds
# only the fuzz targets.
option(KQ_FUZZ "build the libFuzzer targets" OFF)
if(KQ_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(KQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
set(KQ_TEST_PREFIX "native.")
set(KQ_TEST_LABEL "native")

# The dependencies from Debian's packages, under the same target names as in
# the Windows build. OpenSSL is linked here; the Windows build loads it.
find_package(ZLIB REQUIRED)
add_library(kq_zlib INTERFACE)
target_link_libraries(kq_zlib INTERFACE ZLIB::ZLIB)
find_path(KQ_PCRE2_INCLUDE pcre2.h REQUIRED)
find_library(KQ_PCRE2_16 pcre2-16 REQUIRED)
add_library(kq_pcre2 INTERFACE)
target_include_directories(kq_pcre2 INTERFACE "${KQ_PCRE2_INCLUDE}")
target_link_libraries(kq_pcre2 INTERFACE "${KQ_PCRE2_16}")
find_package(OpenSSL REQUIRED)
add_library(kq_openssl_headers INTERFACE)
target_link_libraries(kq_openssl_headers INTERFACE OpenSSL::Crypto)
find_package(nlohmann_json REQUIRED)
add_library(kq_json INTERFACE)
target_link_libraries(kq_json INTERFACE nlohmann_json::nlohmann_json)
