# Installs the build into a scratch prefix and checks that the desktop
# integration holds together there: every file where the desktop looks for
# it, the launcher naming the installed program and icon, and AppStream
# accepting the installed tree as a whole (strictly, but for what
# check-metainfo.sh accepts on purpose).
# Run with -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DSIZES=... -DBINDIR=...
# -DDATADIR=... -DDOCDIR=... -DMANDIR=... [-DPROGRAM=name]
# [-DAPPSTREAMCLI=path -DCHECK_METAINFO=path-of-check-metainfo.sh]

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    "${DATADIR}/applications/${APP_ID}.desktop"
    "${DATADIR}/metainfo/${APP_ID}.metainfo.xml"
    "${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg"
    "${DOCDIR}/copyright"
    "${DOCDIR}/changelog.gz"
    "${MANDIR}/man1/quendle.1.gz")
foreach(size IN LISTS SIZES)
  list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
endforeach()
if(PROGRAM)
  list(APPEND expected "${BINDIR}/${PROGRAM}")
endif()

set(failures 0)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(SEND_ERROR "not installed: ${path}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# The launcher must start the program that is installed and show the icon
# that is installed, under the names the theme and the shell look up.
set(desktop "${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop")
if(EXISTS "${desktop}")
  file(STRINGS "${desktop}" exec REGEX "^Exec=")
  file(STRINGS "${desktop}" icon REGEX "^Icon=")
  if(PROGRAM AND NOT exec MATCHES "^Exec=${PROGRAM}( |$)")
    message(SEND_ERROR "the desktop entry's ${exec} does not start ${PROGRAM}")
    math(EXPR failures "${failures} + 1")
  endif()
  if(NOT icon STREQUAL "Icon=${APP_ID}")
    message(SEND_ERROR "the desktop entry's ${icon} is not the installed icon ${APP_ID}")
    math(EXPR failures "${failures} + 1")
  endif()
endif()

if(APPSTREAMCLI)
  execute_process(COMMAND bash "${CHECK_METAINFO}" "${APPSTREAMCLI}" validate-tree "${PREFIX}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "appstreamcli validate-tree rejects the installed tree:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} install check(s) failed")
endif()
