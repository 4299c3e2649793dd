# Stages the installed program's files and packs them as the payload: one
# solid 7z archive, LZMA2 with the x86 branch filter.
#   cmake -DBIN=... -DSTAGE=... -DOUT=... -DSEVENZIP=7zz [-DDATA=folder] -P make_payload.cmake
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
foreach(f KQ.exe ZUVuverevu.dll rollhook.dll KQAudioSource.dll Uninstall.exe libcrypto-3-x64.dll libssl-3-x64.dll
    cacert.pem)
  file(COPY "${BIN}/${f}" DESTINATION "${STAGE}")
endforeach()
# Shipped without debug information: it only slows the start under Wine.
if(STRIP)
  foreach(f KQ.exe ZUVuverevu.dll rollhook.dll KQAudioSource.dll Uninstall.exe)
    execute_process(COMMAND "${STRIP}" --strip-debug "${STAGE}/${f}")
  endforeach()
endif()
# Language files and the skins the build made, whatever there is of them.
foreach(d Langs Skins)
  if(IS_DIRECTORY "${BIN}/${d}")
    file(COPY "${BIN}/${d}" DESTINATION "${STAGE}")
  endif()
endforeach()
# The folders the player reads from beside its program (the report template).
if(DATA AND IS_DIRECTORY "${DATA}")
  file(COPY "${DATA}/" DESTINATION "${STAGE}")
endif()
file(REMOVE "${OUT}")
execute_process(COMMAND "${SEVENZIP}" a -t7z -m0=BCJ -m1=LZMA2 -mx=7 -ms=on -bd -bso0 "${OUT}" .
  WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing the payload failed")
endif()
