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
#
# The naming scheme: a unit's tests are tst_<unit>.cpp with the class
# tst_<Unit> (QTest prints it), built as tst_<unit>, in the folder of what
# they test; the CTest name is the folder's, <folder>, for the folder's own
# unit, and <folder>.<unit or variant> for another file or another run.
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
