# Joins the page's scripts and the runtime into editor.js, names the build by a hash of its files
# and writes the page and the service worker with the name.
# The page also takes the start screen's picture, as a data URL.
# cmake -DPAGE=index.html -DWORKER=sw.js.in -DDIR=build-web -DFILES="a|b|c" -DSTART_SCREEN=start.png
#       -DSCRIPTS="sets.js|page.js|tessera.js" -P stamp.cmake
string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(editor "")
foreach(script ${scripts})
  file(READ ${script} text)
  string(APPEND editor "${text}\n")
endforeach()
file(WRITE ${DIR}/editor.js "${editor}")

string(REPLACE "|" ";" files "${FILES}")
set(hashes "")
foreach(file ${files})
  if(IS_ABSOLUTE ${file})
    file(SHA256 ${file} hash)
  else()
    file(SHA256 ${DIR}/${file} hash)
  endif()
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 TESSERA_BUILD)

# Every byte percent-encoded: a data URL needs no more.
file(READ ${START_SCREEN} hex HEX)
string(REGEX REPLACE "(..)" "%\\1" START_SCREEN "${hex}")
configure_file(${PAGE} ${DIR}/index.html @ONLY)
configure_file(${WORKER} ${DIR}/sw.js @ONLY)
