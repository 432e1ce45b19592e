# The game's data files beside the executable, install rules, desktop integration and the Debian
# package. The game looks for its data at <exe dir>/../share/stopline (an install) or
# <exe dir>/share/stopline (this build folder), so the two paths below must stay as they are.

set(SL_APP_ID com.stopline.busdriving)
set(SL_DATA_INSTALL_DIR share/stopline)

# The data is copied into the build folder, so a build runs without its source tree.
file(GLOB SL_DATA_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/content/data/*)
list(FILTER SL_DATA_FILES EXCLUDE REGEX "/\\.[^/]*$")
set(SL_DATA_BUILD_DIR ${CMAKE_BINARY_DIR}/${SL_DATA_INSTALL_DIR})
set(_copied)
foreach(f IN LISTS SL_DATA_FILES)
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${SL_DATA_BUILD_DIR}/${n}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SL_DATA_BUILD_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${SL_DATA_BUILD_DIR}/${n}
    DEPENDS ${f} VERBATIM)
  list(APPEND _copied ${SL_DATA_BUILD_DIR}/${n})
endforeach()
add_custom_target(stopline_data ALL DEPENDS ${_copied})
add_dependencies(sl_game stopline_data)
add_dependencies(stopline stopline_data)

include(GNUInstallDirs)
install(TARGETS stopline RUNTIME DESTINATION bin)
install(FILES ${SL_DATA_FILES} DESTINATION ${SL_DATA_INSTALL_DIR})

# Desktop entry and AppStream metadata.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The icon: drawn as SVG, rendered to the usual PNG sizes at build time.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icon.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
  RENAME ${SL_APP_ID}.svg)
find_program(SL_RSVG rsvg-convert)
if(SL_RSVG)
  set(_icons)
  foreach(size 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${SL_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${SL_RSVG} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/packaging/icon.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icon.svg VERBATIM)
    list(APPEND _icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(stopline_icons ALL DEPENDS ${_icons})
else()
  message(STATUS "rsvg-convert not found (librsvg2-bin): only the scalable icon is installed")
endif()

# The manual page, made from --help and --version (so only where the built game can run here).
find_program(SL_HELP2MAN help2man)
find_program(SL_GZIP gzip)
if(CMAKE_CROSSCOMPILING)
  message(STATUS "cross-compiling: no manual page")
elseif(SL_HELP2MAN AND SL_GZIP)
  set(_man ${CMAKE_BINARY_DIR}/man/stopline.6)
  add_custom_command(OUTPUT ${_man}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${SL_HELP2MAN} --no-info --section=6 --name=${PROJECT_DESCRIPTION}
      --include=${CMAKE_SOURCE_DIR}/packaging/man-extra.h2m --output=${_man} $<TARGET_FILE:stopline>
    COMMAND ${SL_GZIP} -9nf ${_man}
    DEPENDS stopline ${CMAKE_SOURCE_DIR}/packaging/man-extra.h2m VERBATIM)
  add_custom_target(stopline_man ALL DEPENDS ${_man}.gz)
  install(FILES ${_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man or gzip not found: no manual page")
endif()

# cpack -G DEB: the binary stripped; library dependencies found by dpkg-shlibdeps, the font named
# since the game opens it by path.
set(CPACK_PACKAGE_NAME stopline)
set(CPACK_PACKAGE_VENDOR "Stopline developers")
set(CPACK_PACKAGE_CONTACT "Stopline developers <games@stopline.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bus-driving game")
set(CPACK_PACKAGE_DESCRIPTION "Drive a city bus through traffic and traffic lights, park precisely at the
stops while the passengers walk in and out, and earn the money for new buses.
Levels by day and by night; mouse, touch, keyboard and gamepad all play.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The window needs a GL driver, which libepoxy loads at run time; headless play does not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1, libegl1, libgl1-mesa-dri")
include(CPack)
