# One set of warnings for every target of ours (not for dependencies).
add_library(kq_warnings INTERFACE)
target_compile_options(kq_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
if(KQ_WERROR)
  target_compile_options(kq_warnings INTERFACE -Werror)
endif()
