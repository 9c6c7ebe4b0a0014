# Run by `cmake --install`: the desktop entry and the thumbnailer name programs where they are
# being installed, which is known only now (--prefix). DESTDIR is honoured by file(INSTALL).
# The quoting of an Exec key: reserved characters inside double quotes, a per cent sign doubled,
# and a backslash doubled again by the key file's own escapes.
function(quote_exec path out)
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${path}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

quote_exec("${CMAKE_INSTALL_PREFIX}/bin/tessera-launch" TESSERA_EXEC)
quote_exec("${CMAKE_INSTALL_PREFIX}/bin/idf" IDF_EXEC)
# TryExec is a plain string: only the key file's escapes.
string(REPLACE "\\" "\\\\" IDF_PATH "${CMAKE_INSTALL_PREFIX}/bin/idf")
configure_file("${TESSERA_PACKAGING}/tessera.desktop.in" "${TESSERA_PACKAGING_OUT}/tessera.desktop" @ONLY)
configure_file("${TESSERA_PACKAGING}/tessera.thumbnailer.in" "${TESSERA_PACKAGING_OUT}/tessera.thumbnailer" @ONLY)
file(INSTALL "${TESSERA_PACKAGING_OUT}/tessera.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
file(INSTALL "${TESSERA_PACKAGING_OUT}/tessera.thumbnailer" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/thumbnailers")
