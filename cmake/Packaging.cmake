# Debian package of the whole install tree: `cpack -G DEB` in a build
# directory makes quendle_<version>_<arch>.deb.
include(GNUInstallDirs)

set(QUENDLE_PACKAGE_MAINTAINER "Quendle developers <quendle@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

# What Debian policy asks of every package besides the program: a copyright
# file, a changelog and a manual page, the last two compressed with gzip -9n
# (-n leaves out the name and time stamp, so the package is reproducible).
# A version without a Debian revision makes a native package, whose changelog
# is changelog.gz rather than changelog.Debian.gz.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^quendle \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog does not start with an entry for version ${PROJECT_VERSION}")
endif()

find_program(GZIP gzip REQUIRED)
set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
set(compressed)
foreach(source changelog quendle.1)
  add_custom_command(
    OUTPUT ${packaging_dir}/${source}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${source} ${packaging_dir}/${source}
    COMMAND ${GZIP} -9nf ${packaging_dir}/${source}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND compressed ${packaging_dir}/${source}.gz)
endforeach()
add_custom_target(quendle_package_docs ALL DEPENDS ${compressed})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${packaging_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging_dir}/quendle.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME quendle)
set(CPACK_PACKAGE_VENDOR "The Quendle developers")
set(CPACK_PACKAGE_CONTACT "${QUENDLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut a piece out of a line of text")
# Wrapped by hand: the Debian control file wants lines of at most 80
# characters, and a blank line separates paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Quendle is a small window for taking a piece out of a line of text."
       "Type or paste the text, choose the position where the piece starts and"
       "the number of characters it holds with two number fields, and press Go:"
       "the chosen characters appear in a panel beside the buttons."
       ""
       "While the text and the start change, the limits of the two fields follow"
       "the text, so the start never lies past the end and the count never asks"
       "for more characters than remain. Esc or Exit closes the window.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUENDLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies come from the libraries the binary links, as
# dpkg-shlibdeps (dpkg-dev) finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland plugin, without which a Wayland session with no X
# compatibility cannot show the window, and Qt's translations, which put the
# context menus in the desktop's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
