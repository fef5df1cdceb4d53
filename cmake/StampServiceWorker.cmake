# Writes the page's service worker (SITE_DIR/service-worker.js) from src/app/web/service-worker.js,
# naming the files it keeps for offline play and the build they make up: the SHA-256 of the lines
# "<SHA-256 of the file>  <name>" in this order. The worker works the same out of what it fetches.
#   cmake -DSITE_DIR=build-web -P cmake/StampServiceWorker.cmake
if(NOT SITE_DIR)
  message(FATAL_ERROR "StampServiceWorker: SITE_DIR is not set")
endif()
set(files index.html text-entry.js storage.js offline.js icefloe.js icefloe.wasm icefloe.data icefloe.webmanifest icefloe.svg
          icefloe-192.png icefloe-512.png)
set(lines "")
set(names "")
foreach(name ${files})
  if(NOT EXISTS ${SITE_DIR}/${name})
    message(FATAL_ERROR "StampServiceWorker: ${SITE_DIR}/${name} is missing")
  endif()
  file(SHA256 ${SITE_DIR}/${name} hash)
  string(APPEND lines "${hash}  ${name}\n")
  list(APPEND names "\"${name}\"")
endforeach()
string(SHA256 ICEFLOE_BUILD "${lines}")
list(JOIN names ", " ICEFLOE_FILES)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/app/web/service-worker.js ${SITE_DIR}/service-worker.js @ONLY)
file(TOUCH_NOCREATE ${SITE_DIR}/service-worker.js)
