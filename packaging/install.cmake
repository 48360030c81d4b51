# Install rules and the Debian package.
#
# Layout under the prefix (default /usr/local; /usr in the package):
#   lib/wintervale/wintervale             the program
#   lib/wintervale/Wintervale/            its pictures: the program reads them beside itself;
#                                         painted-by, the generator's marker, with them
#   lib/wintervale/wintervale-scenegen    the generator that painted them, to paint them again
#   libexec/xscreensaver/wintervale       relative symlink to the program: xscreensaver's hack dir
#   games/wintervale                      relative symlink to the program: the command on users' PATH
#   share/xscreensaver/config/wintervale.xml            xscreensaver's settings entry
#   share/applications/screensavers/wintervale.desktop  MATE's screensaver list
#   share/man/man6/wintervale.6.gz
#   share/doc/wintervale/{copyright,changelog.gz}
#
# and, in the package wintervale-photo (component photo), the one program
# that links OpenCV:
#   lib/wintervale/wintervale-photo       makes a data folder from a photo
#   games/wintervale-photo                relative symlink to it
#   share/man/man6/wintervale-photo.6.gz
#   share/doc/wintervale-photo/{copyright,changelog.gz}
#
# The program finds its pictures through /proc/self/exe, which resolves the
# symlinks, so the hack dir and games/ hold only links and the pictures stay
# with the real executable. Debian's login PATH has /usr/local/games and
# /usr/games, so `wintervale /S` works from a shell after either install.
include(GNUInstallDirs)
# Everything not marked otherwise belongs to the screensaver's own package.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME wintervale)

set(WINTERVALE_MAINTAINER "Wintervale maintainers <maintainers@wintervale.example.org>"
    CACHE STRING "Maintainer line of the Debian package")

set(wintervale_home lib/wintervale)
set(wintervale_hackdir libexec/xscreensaver)
set(wintervale_gamesdir games)
set(packaging_src ${CMAKE_CURRENT_LIST_DIR})
set(packaging_bin ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS wintervale RUNTIME DESTINATION ${wintervale_home})
install(DIRECTORY ${CMAKE_BINARY_DIR}/Wintervale/ DESTINATION ${wintervale_home}/Wintervale
        FILES_MATCHING PATTERN "*.png" PATTERN "*.gif" PATTERN "*.jpg" PATTERN "painted-by")
# The generator goes with the program, so a pack can be painted again at the
# screen's own size; it is found beside the program, like the pictures.
set(wintervale_programs wintervale)
if(TARGET wintervale-scenegen)
  install(TARGETS wintervale-scenegen RUNTIME DESTINATION ${wintervale_home})
  list(APPEND wintervale_programs wintervale-scenegen)
endif()
if(TARGET wintervale-photo)
  install(TARGETS wintervale-photo RUNTIME DESTINATION ${wintervale_home} COMPONENT photo)
endif()
# A stripped install (`cmake --install --strip`, `make install`, the package)
# also drops the compilers' .comment and the .note section, as dh_strip does:
# plain strip keeps them, and they only say which tools built the programs.
set(wintervale_photo_programs)
if(TARGET wintervale-photo)
  set(wintervale_photo_programs wintervale-photo)
endif()
foreach(name ${wintervale_programs} ${wintervale_photo_programs})
  if(name STREQUAL "wintervale-photo")
    set(strip_component photo)
  else()
    set(strip_component wintervale)
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${wintervale_home}/${name}\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\${program}\" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"strip could not clean \${program}\")
      endif()
    endif()
  " COMPONENT ${strip_component})
endforeach()

# The link is made in the build tree and installed as a link.
file(MAKE_DIRECTORY ${packaging_bin})
file(CREATE_LINK ../../${wintervale_home}/wintervale ${packaging_bin}/wintervale SYMBOLIC)
install(FILES ${packaging_bin}/wintervale DESTINATION ${wintervale_hackdir})
# games/ is one level below the prefix, the hack dir two: each its own link.
file(MAKE_DIRECTORY ${packaging_bin}/games)
file(CREATE_LINK ../${wintervale_home}/wintervale ${packaging_bin}/games/wintervale SYMBOLIC)
install(FILES ${packaging_bin}/games/wintervale DESTINATION ${wintervale_gamesdir})
if(TARGET wintervale-photo)
  file(CREATE_LINK ../${wintervale_home}/wintervale-photo ${packaging_bin}/games/wintervale-photo SYMBOLIC)
  install(FILES ${packaging_bin}/games/wintervale-photo DESTINATION ${wintervale_gamesdir} COMPONENT photo)
endif()

install(FILES ${packaging_src}/wintervale.xml DESTINATION share/xscreensaver/config)

# The .desktop entry names the installed hack by its full path, so it is
# configured when installing: `cmake --install --prefix` and the package
# (prefix /usr) then each get their own paths. A scratch folder per prefix,
# so installs to different prefixes running at once do not share a file.
install(CODE "
  set(WINTERVALE_HACK \"\${CMAKE_INSTALL_PREFIX}/${wintervale_hackdir}/wintervale\")
  string(MD5 prefix_key \"\${CMAKE_INSTALL_PREFIX}\")
  set(scratch \"${packaging_bin}/desktop-\${prefix_key}\")
  configure_file(\"${packaging_src}/wintervale.desktop.in\" \"\${scratch}/wintervale.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications/screensavers\" TYPE FILE
       FILES \"\${scratch}/wintervale.desktop\")
  file(REMOVE_RECURSE \"\${scratch}\")
")

# Man pages and the changelog go in compressed, as Debian wants them;
# -n keeps the name and time out, so the bytes depend only on the source.
function(wintervale_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
wintervale_gzip(${packaging_src}/wintervale.6 ${packaging_bin}/wintervale.6.gz)
wintervale_gzip(${packaging_src}/changelog ${packaging_bin}/changelog.gz)
wintervale_gzip(${packaging_src}/wintervale-photo.6 ${packaging_bin}/wintervale-photo.6.gz)
add_custom_target(wintervale_docs ALL DEPENDS ${packaging_bin}/wintervale.6.gz ${packaging_bin}/changelog.gz
                  ${packaging_bin}/wintervale-photo.6.gz)

install(FILES ${packaging_bin}/wintervale.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_src}/copyright ${packaging_bin}/changelog.gz DESTINATION share/doc/wintervale)
if(TARGET wintervale-photo)
  install(FILES ${packaging_src}/copyright ${packaging_bin}/changelog.gz DESTINATION share/doc/wintervale-photo
          COMPONENT photo)
  install(FILES ${packaging_bin}/wintervale-photo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT photo)
endif()

# The Debian packages: `make package`, or `cpack -G DEB` in the build dir,
# one per component: wintervale, and wintervale-photo, which alone pulls in
# Debian's OpenCV libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL wintervale)
if(TARGET wintervale-photo)
  list(APPEND CPACK_COMPONENTS_ALL photo)
endif()
set(CPACK_DEBIAN_WINTERVALE_PACKAGE_NAME wintervale)
set(CPACK_DEBIAN_PHOTO_PACKAGE_NAME wintervale-photo)
# The photo tool's packs bring the sleigh and flakes, but showing them takes
# the screensaver.
set(CPACK_DEBIAN_PHOTO_PACKAGE_DEPENDS "wintervale (= ${WINTERVALE_VERSION})")
set(CPACK_DEBIAN_PHOTO_DESCRIPTION "snow piling up on your own photo (scene maker for wintervale)
wintervale-photo turns a photograph of a house, a street, a farm, a skyline
or a mountain into a scene for the wintervale screensaver: the sky stays
free, and the snow piles up on the photo's roofs, sills, tree crowns, fences,
ridges and ground, nearer things at nearer depths.")
set(CPACK_PACKAGE_NAME wintervale)
set(CPACK_PACKAGE_VERSION ${WINTERVALE_VERSION})
set(CPACK_PACKAGE_CONTACT ${WINTERVALE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PHOTO_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_WINTERVALE_FILE_NAME DEB-DEFAULT)
# Like xsnow: its command sits in /usr/games, where Debian puts the programs of
# section games.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_WINTERVALE_PACKAGE_RECOMMENDS "xscreensaver | mate-screensaver")
set(CPACK_DEBIAN_WINTERVALE_DESCRIPTION "snow falling and piling up on a winter picture (screensaver)
Wintervale is a full-screen screensaver: about eight thousand snowflakes fall
at 26 depths in a slowly turning wind over a moonlit winter valley. The flakes
of the farther depths land on the roofs, branches, ridges and ground of the
picture, slide off edges and pile up, so the snow grows for as long as it runs.
Now and then a sleigh with three reindeer crosses the sky.
.
It runs on its own (wintervale /S) or as an xscreensaver hack, and it can
show a scene of your own: see wintervale(6).")
include(CPack)
