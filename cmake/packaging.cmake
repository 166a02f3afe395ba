# Installation of the manual pages and the user guide, and the Debian package.
#
# Included from the top CMakeLists.txt after project(); the four programs and
# vxdump install themselves into bin/ from their own folders. `cmake --install
# <build>` then gives
#   bin/VX-NOT bin/VX2RA bin/VX2FD bin/VX2IM bin/vxdump
#   share/man/man1/<program>.1.gz   (plain .1 when gzip is not found)
#   share/doc/vexlo-tools/user-guide.md
#   share/doc/vexlo-tools/examples/vexlo-tools-areas.{path,service,env}
# and `cpack -G DEB` in the build directory makes vexlo-tools_<version>_<arch>.deb.

include(GNUInstallDirs)

get_filename_component(VX_PACKAGING_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(VX_MAN_PAGES VX-NOT VX2RA VX2FD VX2IM vxdump)
set(VX_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/vexlo-tools")

# Manual pages, section 1: compressed at build time when gzip is there.
find_program(VX_GZIP gzip)
set(VX_MAN_SOURCES "")
foreach(page IN LISTS VX_MAN_PAGES)
  list(APPEND VX_MAN_SOURCES "${VX_PACKAGING_ROOT}/docs/man/${page}.1")
endforeach()

if(VX_GZIP)
  set(VX_MAN_OUTPUTS "")
  set(man_build_dir "${CMAKE_CURRENT_BINARY_DIR}/man")
  foreach(page IN LISTS VX_MAN_PAGES)
    set(source "${VX_PACKAGING_ROOT}/docs/man/${page}.1")
    set(output "${man_build_dir}/${page}.1.gz")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${man_build_dir}"
      COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${man_build_dir}/${page}.1"
      # -n leaves out the name and time stamp, so the same page gives the same bytes.
      COMMAND "${VX_GZIP}" -9 -n -f "${man_build_dir}/${page}.1"
      DEPENDS "${source}"
      COMMENT "Compressing manual page ${page}.1"
      VERBATIM)
    list(APPEND VX_MAN_OUTPUTS "${output}")
  endforeach()
  add_custom_target(vx_man_pages ALL DEPENDS ${VX_MAN_OUTPUTS})
  install(FILES ${VX_MAN_OUTPUTS}
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
else()
  install(FILES ${VX_MAN_SOURCES}
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

install(FILES "${VX_PACKAGING_ROOT}/docs/user-guide.md"
        DESTINATION "${VX_DOC_DIR}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Examples to copy and edit, not active units: a path unit and a service that
# run the converters when the area file changes, and the service's set-up.
install(FILES "${VX_PACKAGING_ROOT}/dist/systemd/vexlo-tools-areas.path"
              "${VX_PACKAGING_ROOT}/dist/systemd/vexlo-tools-areas.service"
              "${VX_PACKAGING_ROOT}/dist/systemd/vexlo-tools-areas.env"
        DESTINATION "${VX_DOC_DIR}/examples"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Package version: the project's version with three parts (1.02 gives 1.02.0).
if(PROJECT_VERSION_PATCH STREQUAL "")
  set(VX_PACKAGE_VERSION "${PROJECT_VERSION}.0")
else()
  set(VX_PACKAGE_VERSION "${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vexlo-tools")
set(CPACK_PACKAGE_VERSION "${VX_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "Vexlo tools maintainers")
set(CPACK_PACKAGE_CONTACT "Vexlo tools maintainers <sysop@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Vexlo echomail tools: node notify netmail and area converters")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}")

set(CPACK_DEBIAN_PACKAGE_NAME "vexlo-tools")
set(CPACK_DEBIAN_PACKAGE_VERSION "${VX_PACKAGE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vexlo tools maintainers <sysop@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION "comm")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the package's one-line synopsis; this is the long text.
set(CPACK_PACKAGE_DESCRIPTION
    "Four unattended command-line utilities for a FidoNet system that runs
the Vexlo echomail processor. They read Vexlo's configuration files
and never change them.
 - VX-NOT writes netmail notify messages (*.MSG) to the nodes Vexlo
   serves, listing their options, groups and linked areas, and drops
   the mailer's rescan semaphore.
 - VX2RA converts the area list into MESSAGES.RA for the RemoteAccess
   BBS, steered by its control file VX2RA.CTL.
 - VX2FD converts the area list into FrontDoor's FOLDER.FD and updates
   SETUP.FD.
 - VX2IM converts the area list into InterMail's IMFOLDER.CFG and
   updates FD.SYS.
The programs run from a shell script, cron or systemd (example units in
/usr/share/doc/vexlo-tools/examples run the converters when the area file
changes); their screen output is plain text when not on a terminal, and
their exit codes tell the result. vxdump prints any of these files as
text or JSON.")

find_program(VX_DPKG dpkg)
if(VX_DPKG)
  execute_process(
    COMMAND "${VX_DPKG}" --print-architecture
    OUTPUT_VARIABLE VX_DEB_ARCH
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE VX_DPKG_RESULT)
  if(VX_DPKG_RESULT EQUAL 0 AND NOT VX_DEB_ARCH STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${VX_DEB_ARCH}")
  endif()
endif()

include(CPack)
