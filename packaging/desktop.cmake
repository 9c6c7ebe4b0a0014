# What the desktop knows of sets: their MIME type (packaging/tessera-mime.xml) and its icon, the
# thumbnailer that runs `idf thumbnail` (configured with the desktop entry, at install time), the
# AppStream metainfo, and the caches refreshed when the install goes to a live prefix. A package
# installs under DESTDIR, and its triggers refresh the caches instead.
install(FILES packaging/tessera-mime.xml DESTINATION share/mime/packages RENAME tessera.xml)

# The type's icon: four of the interface icons, as a set's thumbnail shows them.
set(MIME_ICON ${CMAKE_BINARY_DIR}/mime-icon/application-x-tessera-icon-set.png)
add_custom_command(
  OUTPUT ${MIME_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/mime-icon
  COMMAND idf thumbnail --size 64 ${INTERFACE_ICONS} ${MIME_ICON}
  DEPENDS idf ${INTERFACE_ICONS}
  COMMENT "Making the icon of the sets' file type")
add_custom_target(mime_icon ALL DEPENDS ${MIME_ICON})
install(FILES ${MIME_ICON} DESTINATION share/icons/hicolor/64x64/mimetypes)

set(METAINFO ${CMAKE_BINARY_DIR}/packaging/org.tessera.Tessera.metainfo.xml)
configure_file(packaging/org.tessera.Tessera.metainfo.xml.in ${METAINFO} @ONLY)
install(FILES ${METAINFO} DESTINATION share/metainfo)

install(CODE "if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
  execute_process(COMMAND \"${CMAKE_SOURCE_DIR}/packaging/refresh-desktop-databases\" \"\${CMAKE_INSTALL_PREFIX}\")
endif()")
