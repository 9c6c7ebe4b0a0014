# Run by `cmake --install`: the desktop entry names the launcher where it is being installed, which
# is known only now (--prefix). DESTDIR is honoured by file(INSTALL).
set(launcher "${CMAKE_INSTALL_PREFIX}/libexec/tessera/tessera-desktop")
# The quoting of the Exec key: reserved characters inside double quotes, a per cent sign doubled.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${launcher}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(TESSERA_EXEC "\"${quoted}\"")
configure_file("${TESSERA_DESKTOP_IN}" "${TESSERA_DESKTOP_OUT}" @ONLY)
file(INSTALL "${TESSERA_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
