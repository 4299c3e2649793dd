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
