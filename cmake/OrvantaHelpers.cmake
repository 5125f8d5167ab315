# orvanta_library(<target> SOURCES ... [DEPS ...])
#   One static library per layer; include paths are rooted at src/ so headers read "base/text.h".
function(orvanta_library target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(A_DEPS)
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  endif()
endfunction()

# orvanta_test(<target> LABEL unit|gui|office|cups|e2e SOURCES ... [DEPS ...] [ENV ...] [SERIAL [LOCK name]])
#   One GoogleTest executable per module, each test registered in CTest with its label. SERIAL runs
#   the tests one at a time with the others of the lock, by default the label. A test property takes
#   one value here (a list would be split), so a test that needs two services has one label that
#   names both ("office-cups"), which `ctest -L office` and `ctest -L cups` both select. Every test
#   also gets ORVANTA_TEST_ENV, the build's own variables (the sanitizer build's leak suppressions).
function(orvanta_test target)
  cmake_parse_arguments(A "SERIAL" "LABEL;LOCK" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(env "ORVANTA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "ORVANTA_BINARY_DIR=${CMAKE_BINARY_DIR}" ${ORVANTA_TEST_ENV}
      ${A_ENV})
  if(A_LABEL STREQUAL "gui")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # gtest_discover_tests cannot pass a list through PROPERTIES (ENVIRONMENT would keep only its
  # first variable), so the variables are set by running each test through `cmake -E env`.
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${env})
  set(lock)
  if(A_SERIAL)
    set(lock RESOURCE_LOCK ${A_LABEL})
    if(A_LOCK)
      set(lock RESOURCE_LOCK ${A_LOCK})
    endif()
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${A_LABEL} ${lock})
endfunction()
