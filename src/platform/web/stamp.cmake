# Writes the service worker for this build: its name for the build is a hash of the files it keeps.
# cmake -DIN=sw.js.in -DOUT=sw.js -DDIR=build-web -DFILES="a|b|c" -P stamp.cmake
string(REPLACE "|" ";" files "${FILES}")
set(hashes "")
foreach(file ${files})
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 TESSERA_BUILD)
configure_file(${IN} ${OUT} @ONLY)
