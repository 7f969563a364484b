# Shared build settings of the project's targets.

# Warnings as errors everywhere; every target of ours calls gw_defaults.
function(gw_defaults target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
      $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
  endif()
  if(WIN32)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE
      _WIN32_WINNT=0x0601)
  endif()
endfunction()

# Links the whole plug-in code into `target`: the top floor, which brings every
# floor below it through the libraries each one links.
function(gw_link_plugin_code target)
  target_link_libraries(${target} PRIVATE gw_plugin)
  if(WIN32)
    target_link_libraries(${target} PRIVATE ${GW_WIN32_SYSTEM_LIBS})
  else()
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
  endif()
endfunction()

# Copies a built file into the staging tree after each build.
function(gw_stage target subdir)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${GW_DIST}/${subdir}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${GW_DIST}/${subdir}/"
    VERBATIM)
endfunction()

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# System DLLs the Windows build may import (all ship with Windows).
set(GW_WIN32_SYSTEM_LIBS user32 gdi32 comctl32 ole32 oleaut32 uuid crypt32 advapi32 shell32)

# The *.cpp files of the current folder that build for this target: files
# ending in _win.cpp only for Windows, _posix.cpp only natively. With
# SKIP_MODULE_FILES, files named module_*.cpp are left out (in plug-in
# folders they belong to the module target).
function(gw_folder_sources out)
  cmake_parse_arguments(S "SKIP_MODULE_FILES" "" "" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(srcs)
  foreach(f ${all})
    if(S_SKIP_MODULE_FILES AND f MATCHES "/module_[^/]*$")
    elseif(f MATCHES "_win\\.cpp$")
      if(WIN32)
        list(APPEND srcs ${f})
      endif()
    elseif(f MATCHES "_posix\\.cpp$")
      if(NOT WIN32)
        list(APPEND srcs ${f})
      endif()
    else()
      list(APPEND srcs ${f})
    endif()
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# The plug-in library of one folder, from gw_folder_sources, linking the
# libraries of the lower floors it uses: gw_folder_library(name [USES lib...]).
function(gw_folder_library name)
  cmake_parse_arguments(L "" "" "USES" ${ARGN})
  gw_folder_sources(srcs SKIP_MODULE_FILES)
  add_library(${name} STATIC ${srcs})
  gw_defaults(${name})
  target_link_libraries(${name} PUBLIC ${L_USES})
  if(NOT WIN32)
    target_link_libraries(${name} PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
  endif()
endfunction()
