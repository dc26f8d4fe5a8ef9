# How tests are added and named: one rule for the whole tree.
#
# - A unit's tests are in the folder of tests/ named after what they test,
#   in the file tst_<unit>.cpp, built as the executable tst_<unit>.
# - Code with Qt is tested with Qt Test, added by quendle_add_qt_test(), the
#   class tst_<Unit> (QTest prints it); plain C++ without Qt (logic/ and the
#   reference model) with GoogleTest, added by quendle_add_gtest().
# - The CTest name is the folder's, <folder>, for the folder's own unit, and
#   <folder>.<unit or variant> for another file or another run; a
#   GoogleTest's cases are found in its executable and each is the CTest
#   test <that name>.<Suite>.<Test>.
# - What is not a test file of ours (a script that drives the real program,
#   a scenario file, the AT-SPI check) is added with add_test under a name of
#   the same shape, <folder>.<script or file>.

# quendle_add_qt_test(NAME <ctest name> [TARGET <executable>]
#                     [SOURCES <file>...] [LIBRARIES <target>...]
#                     [ARGS <argument>...] [COMMAND <command>...]
#                     [OFFSCREEN] [ENV <VAR=value>...] [ENV_MODIFICATION <...>...]
#                     [TIMEOUT <seconds>] [SKIP_RETURN_CODE <code>])
#
# Adds a Qt Test: with SOURCES, the executable TARGET (named after the first
# source when not given) built with moc and linked with Qt Test, the
# common test library and LIBRARIES; then the CTest test NAME running it with
# ARGS, or running COMMAND instead (a script that starts it some other way).
# A second variant of the same executable names its TARGET and no SOURCES.
# OFFSCREEN runs it on Qt's offscreen platform.
function(quendle_add_qt_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "OFFSCREEN" "NAME;TARGET;TIMEOUT;SKIP_RETURN_CODE"
                        "SOURCES;LIBRARIES;ARGS;COMMAND;ENV;ENV_MODIFICATION")
  if(NOT arg_NAME)
    message(FATAL_ERROR "quendle_add_qt_test: NAME is required")
  endif()
  if(NOT arg_TARGET AND arg_SOURCES)
    list(GET arg_SOURCES 0 first)
    get_filename_component(arg_TARGET ${first} NAME_WE)
  elseif(NOT arg_TARGET)
    message(FATAL_ERROR "quendle_add_qt_test(${arg_NAME}): TARGET or SOURCES is required")
  endif()
  if(arg_SOURCES)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    add_executable(${arg_TARGET} ${arg_SOURCES})
    set_target_properties(${arg_TARGET} PROPERTIES AUTOMOC ON)
    target_link_libraries(${arg_TARGET} PRIVATE ${arg_LIBRARIES} quendle_test_common Qt6::Test)
  endif()
  if(arg_COMMAND)
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  else()
    add_test(NAME ${arg_NAME} COMMAND ${arg_TARGET} ${arg_ARGS})
  endif()
  set(env ${arg_ENV})
  if(arg_OFFSCREEN)
    list(PREPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(env)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${env}")
  endif()
  if(arg_ENV_MODIFICATION)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT_MODIFICATION "${arg_ENV_MODIFICATION}")
  endif()
  if(arg_TIMEOUT)
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_SKIP_RETURN_CODE)
    set_tests_properties(${arg_NAME} PROPERTIES SKIP_RETURN_CODE ${arg_SKIP_RETURN_CODE})
  endif()
endfunction()

# quendle_add_gtest(NAME <ctest name> SOURCES <file>... [LIBRARIES <target>...])
#
# Adds a GoogleTest: the executable named after the first source, linked
# with GoogleTest's main and LIBRARIES, whose cases become the CTest tests
# NAME.<Suite>.<Test>.
function(quendle_add_gtest)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "SOURCES;LIBRARIES")
  if(NOT arg_NAME OR NOT arg_SOURCES)
    message(FATAL_ERROR "quendle_add_gtest: NAME and SOURCES are required")
  endif()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  list(GET arg_SOURCES 0 first)
  get_filename_component(target ${first} NAME_WE)
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  gtest_discover_tests(${target} TEST_PREFIX "${arg_NAME}." DISCOVERY_TIMEOUT 60)
endfunction()
