# The module's resources and how each build carries them.
#
# Windows: plugin.rc lists the same files for the resource compiler; the
# module target adds it, and so does every test program that loads them.
# Native: embed_resources.cmake turns the files into a generated C++ table.

set(GW_PNG_IDS 4 111 112 113 114 115 116)
set(GW_ICON_IDS 106 107 138 139 140 153)
set(GW_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# gw_version.h: the project version (top-level project()) for the version
# block of plugin.rc. A version without a third number counts it as 0.
set(GW_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(GW_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(GW_VERSION_PATCH ${PROJECT_VERSION_PATCH})
foreach(part GW_VERSION_MINOR GW_VERSION_PATCH)
  if("${${part}}" STREQUAL "")
    set(${part} 0)
  endif()
endforeach()
set(GW_VERSION_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${GW_RESOURCE_DIR}/gw_version.h.in ${GW_VERSION_INCLUDE_DIR}/gw_version.h @ONLY)

# Gives `target` (the plug-in code library) gw::register_module_resources().
function(gw_module_resources target)
  # Public, so that every program linking the plug-in code finds the header
  # when it compiles plugin.rc.
  target_include_directories(${target} PUBLIC ${GW_VERSION_INCLUDE_DIR})
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/plugin/module_resources_win.cpp)
    return()
  endif()
  set(files)
  foreach(id ${GW_PNG_IDS})
    list(APPEND files ${GW_RESOURCE_DIR}/png_${id}.png)
  endforeach()
  foreach(id ${GW_ICON_IDS})
    list(APPEND files ${GW_RESOURCE_DIR}/icon_${id}.ico)
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/module_resources_data.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DRESOURCE_DIR=${GW_RESOURCE_DIR} -DOUTPUT=${out}
      -P ${GW_RESOURCE_DIR}/embed_resources.cmake
    DEPENDS ${GW_RESOURCE_DIR}/embed_resources.cmake ${GW_RESOURCE_DIR}/resources.cmake ${files}
    COMMENT "Embedding the module's images and icons"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
