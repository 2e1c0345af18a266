# Checks what a built libgame.so exports: every entry point a host calls, and nothing of the
# engine or the scenes beyond the store the hosts read progress from.
#   cmake -DLIBRARY=path/to/libgame.so -P CheckExports.cmake
if(NOT LIBRARY OR NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "no library to check: '${LIBRARY}'")
endif()
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D -C --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")

set(required
    JNI_OnLoad
    Java_com_vastra_tovanu_template_GameRenderer_nativeInit
    Java_com_vastra_tovanu_template_GameRenderer_nativeRender
    Java_com_vastra_tovanu_template_GameRenderer_nativeSetPaths
    Java_com_vastra_tovanu_template_GameRenderer_nativeSetAssets
    Java_com_vastra_tovanu_template_GameRenderer_nativeSetSound
    Java_com_vastra_tovanu_template_GameRenderer_nativeOnPause
    Java_com_vastra_tovanu_template_GameRenderer_nativeOnResume)
foreach(symbol ${required})
  # With the export map each name carries its version (name@@CAREKIDS_1).
  string(REGEX MATCH " ${symbol}(@@[A-Z0-9_]+)?\n" found "${listing}")
  if(NOT found)
    message(FATAL_ERROR "${LIBRARY} does not export ${symbol}")
  endif()
endforeach()

set(leaked "")
foreach(line ${lines})
  # Text symbols only ("T"/"W"): the library's own code.
  if(NOT line MATCHES "^[0-9a-f]+ [TW] ([^@]*)")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  if(name MATCHES "^engine::" AND NOT name MATCHES "^engine::UserDefaults::")
    list(APPEND leaked "${name}")
  elseif(name MATCHES "^(MLV_|TPX_|MiniGame|ZR|QN|Draw)")
    list(APPEND leaked "${name}")
  endif()
endforeach()
list(LENGTH leaked count)
if(count GREATER 0)
  list(SUBLIST leaked 0 5 some)
  message(FATAL_ERROR "${LIBRARY} exports ${count} internal symbols, for instance: ${some}")
endif()
message(STATUS "${LIBRARY}: entry points exported, nothing internal")
