# Test helpers shared by every folder's tests.
#
# GoogleTest: natively the Debian packages; for Windows the sources Debian
# ships in /usr/src/googletest, built with the cross compiler.
if(WIN32)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  # Our own main: see tests/support/win32_test_main.cpp.
  set(GW_GTEST gtest gmock)
  # One Wine prefix per build directory, made once before any test runs.
  set(GW_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  add_test(NAME wine_prefix
    COMMAND sh -c "export WINEPREFIX='${GW_WINEPREFIX}' WINEARCH=win32 WINEDEBUG=-all; W=$(command -v wine || command -v wine-stable); S=$(command -v wineserver || command -v wineserver-stable); [ -f '${GW_WINEPREFIX}/system.reg' ] || { \"$W\" wineboot -i && \"$S\" -w; }")
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
else()
  find_package(GTest REQUIRED)
  set(GW_GTEST GTest::gtest GTest::gtest_main GTest::gmock)
endif()

# gw_test(name SOURCES ... [LIBS ...] [GUI] [PLUGIN_CODE] [LABELS ...])
# A GoogleTest program run by CTest on both targets (under Wine for win32,
# under xvfb-run when it opens windows).
function(gw_test name)
  cmake_parse_arguments(T "GUI;PLUGIN_CODE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(WIN32)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/win32_test_main.cpp)
  endif()
  gw_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${GW_GTEST})
  if(T_PLUGIN_CODE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/wired_floors.cpp)
    gw_link_plugin_code(${name})
  endif()
  if(NOT WIN32)
    target_link_libraries(${name} PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(WIN32)
    if(T_GUI)
      add_test(NAME ${name} COMMAND xvfb-run -a ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh $<TARGET_FILE:${name}>)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    # A crash in a thread of a Wine process can end it with exit code 0:
    # the crash report is what tells.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine
      ENVIRONMENT "GW_WINEPREFIX=${GW_WINEPREFIX}"
      FAIL_REGULAR_EXPRESSION "Unhandled exception|Unhandled page fault|wine: Unhandled")
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
