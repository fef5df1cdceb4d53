# Writes the page (index.html) into the site with the sizes of the files it fetches, so that its
# progress bar follows all of them: cmake -DPAGE=index.html -DSITE=dir -P WritePage.cmake
file(READ ${PAGE} page)
set(sizes "")
foreach(name icefloe.js icefloe.wasm icefloe.data)
  file(SIZE ${SITE}/${name} bytes)
  string(APPEND sizes "\"${name}\": ${bytes}, ")
endforeach()
string(REGEX REPLACE ", $" "" sizes "${sizes}")
string(REGEX REPLACE "/\\*ICEFLOE_SIZES\\*/[^/]*/\\*END\\*/" "{ ${sizes} }" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
