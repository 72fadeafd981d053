# A layer is a static library made of the files its patterns name, linking only the layers it
# uses. Every layer is also written to ${CMAKE_BINARY_DIR}/layers.json, from which
# scripts/check-layers refuses any include of a header that belongs to a layer not below.
#
# junqi_layer(NAME FILES pattern... [EXCLUDE pattern...] [USES layer...]
#             [LINKS target...] [PRIVATE_LINKS target...])
# A pattern is a path from the top of the tree: "dir/**" is everything below dir, anything else
# is a glob within one folder ("src/app/utils/AppMiddle*"). A file belongs to a layer when one
# of its FILES matches and none of its EXCLUDE do. A DISABLED layer keeps its place in the table
# (its files still belong to it) but compiles and links nothing: the release flavour's debug tools.

set_property(GLOBAL PROPERTY JUNQI_LAYERS_JSON "")

function(_junqi_layer_sources out)
  set(sources "")
  foreach(pattern ${ARGN})
    if(pattern MATCHES "^(.*)/\\*\\*$")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}/*.cpp)
    else()
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pattern})
      list(FILTER found INCLUDE REGEX "\\.cpp$")
    endif()
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(_junqi_json_list out)
  set(items "")
  foreach(item ${ARGN})
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

function(junqi_layer name)
  cmake_parse_arguments(ARG "DISABLED" "" "FILES;EXCLUDE;USES;LINKS;PRIVATE_LINKS" ${ARGN})
  _junqi_layer_sources(sources ${ARG_FILES})
  if(ARG_EXCLUDE)
    _junqi_layer_sources(excluded ${ARG_EXCLUDE})
    if(excluded)
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endif()
  if(ARG_DISABLED)
    add_library(${name} INTERFACE)
  elseif(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_USES} ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_USES} ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
  endif()

  _junqi_json_list(files ${ARG_FILES})
  _junqi_json_list(exclude ${ARG_EXCLUDE})
  _junqi_json_list(uses ${ARG_USES})
  get_property(json GLOBAL PROPERTY JUNQI_LAYERS_JSON)
  if(json)
    string(APPEND json ",\n")
  endif()
  string(APPEND json "  {\"name\": \"${name}\", \"files\": ${files}, \"exclude\": ${exclude}, \"uses\": ${uses}}")
  set_property(GLOBAL PROPERTY JUNQI_LAYERS_JSON "${json}")
endfunction()

# Writes the table once every layer is declared, and checks the tree against it as part of the
# build, so an upward include fails the build.
function(junqi_check_layers)
  get_property(json GLOBAL PROPERTY JUNQI_LAYERS_JSON)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.json CONTENT "{\"layers\": [\n${json}\n]}\n" @ONLY)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB_RECURSE watched CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/engine/*.cpp
    ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/check-layers
            --layers ${CMAKE_BINARY_DIR}/layers.json --top ${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-layers ${CMAKE_BINARY_DIR}/layers.json ${watched}
    COMMENT "Checking that every include points down the layers"
    VERBATIM)
  add_custom_target(check_layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
endfunction()
