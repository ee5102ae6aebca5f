# Checks that includes point down the layers: the engine (platform/) includes no game folder, no
# app/ and no test code; the game includes no backend, no app/ and no test code; foundation/
# includes no game folder above it. Run as: cmake -DROOT=<tree> -P check_layering.cmake
# Prints every offending line and fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "check_layering: pass -DROOT=<source tree>")
endif()

set(game_folders foundation economy world commerce meta services)
set(faults 0)

# Every include in the sources under `folders` that starts with one of `forbidden` is a fault.
function(check_includes what folders forbidden)
  list(JOIN forbidden "|" alternatives)
  foreach(folder ${folders})
    file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach(file ${files})
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*\"(${alternatives})/")
          file(RELATIVE_PATH rel "${ROOT}" "${file}")
          message("${rel}: ${line}  (${what})")
          math(EXPR faults "${faults} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

check_includes("the engine reaches into the game" "platform" "${game_folders};app;tests")
check_includes("the game reaches past the engine's interfaces" "${game_folders}" "platform/backend;app;tests")
check_includes("foundation/ reaches up into the game" "foundation" "economy;world;commerce;meta;services")

if(faults GREATER 0)
  message(FATAL_ERROR "check_layering: ${faults} include(s) point the wrong way")
endif()
message("check_layering: every include points down")
