# The runner's layers as libraries: one static library a layer (qvsupport, qvlanguage,
# ... qvgame), made of the units runner/layers.txt gives it and linking only the library
# of the layer below it (and so every layer below). The table is the one the layer check
# reads (scripts/check-layers.py): a unit moves to another layer there alone.
#
# Every layer's library is also linked once as a whole into a shared library that may
# leave nothing undefined (qvlayercheck_NAME): a unit that calls a function of a higher
# layer makes the build fail there, whatever the order in which programs link.
#
# In: QV_STREAM_SOURCES (support units of the stream library, which lies under every
# layer). Out: QV_RUNNER_LAYERS (the layers' names from the bottom) and QV_TOP_LAYER
# (the library with everything, qvgame).

file(STRINGS ${PROJECT_SOURCE_DIR}/runner/layers.txt qv_layer_lines REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/runner/layers.txt)

set(QV_RUNNER_LAYERS "")
set(qv_named_units "")
foreach(line ${qv_layer_lines})
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields layer)
  list(REMOVE_ITEM fields "")
  if(layer STREQUAL "platform")
    continue()  # qvplatform, made from its own folder
  endif()
  list(APPEND QV_RUNNER_LAYERS ${layer})
  set(qv_members_${layer} ${fields})
  foreach(member ${fields})
    if(NOT member MATCHES "/$")
      list(APPEND qv_named_units ${member})
    endif()
  endforeach()
endforeach()

set(qv_below qvstream qvplatform)
foreach(layer ${QV_RUNNER_LAYERS})
  set(sources "")
  foreach(member ${qv_members_${layer}})
    if(member MATCHES "/$")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${member}*.cpp)
      list(APPEND sources ${found})
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/${member}.cpp)
      list(APPEND sources ${PROJECT_SOURCE_DIR}/${member}.cpp)
    endif()
  endforeach()
  # A unit named by a layer is that layer's, not its folder's.
  foreach(unit ${qv_named_units})
    if(NOT unit IN_LIST qv_members_${layer})
      list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${unit}.cpp)
    endif()
  endforeach()
  # The program's entry is no library's.
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/runner/main.cpp ${QV_STREAM_SOURCES})
  add_library(qv${layer} STATIC ${sources})
  target_include_directories(qv${layer} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(qv${layer} PUBLIC ${qv_below})
  if(NOT QV_SANITIZE AND NOT QV_FUZZ)
    # (The sanitizers' runtimes are linked into programs only, so a shared library of
    # an instrumented build leaves their functions undefined.)
    add_library(qvlayercheck_${layer} SHARED ${PROJECT_SOURCE_DIR}/cmake/QvLayerCheck.cpp)
    target_link_libraries(qvlayercheck_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,qv${layer}>" ${qv_below})
    target_link_options(qvlayercheck_${layer} PRIVATE "LINKER:--no-undefined")
    set_target_properties(qvlayercheck_${layer} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layercheck)
  endif()
  set(qv_below qv${layer})
endforeach()
set(QV_TOP_LAYER ${qv_below})
