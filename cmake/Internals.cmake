# korvane_add_internals(TARGET) makes TARGET_internals: the library together
# with its private headers, for the tests that check a part from inside.
# Nothing else links it, so a private header included from elsewhere fails
# to compile.
function(korvane_add_internals target)
  add_library(${target}_internals INTERFACE)
  target_include_directories(${target}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target}_internals INTERFACE ${target})
endfunction()
