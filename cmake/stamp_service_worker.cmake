# cmake -DSOURCE=web/sw.js -DSITE=site_dir -P stamp_service_worker.cmake
# Writes SITE/sw.js with VERSION set to a hash of the game's files, so each
# build's offline cache has its own name.
set(stamp "")
foreach(f index.html index.js index.wasm index.data manifest.webmanifest)
  if(EXISTS ${SITE}/${f})
    file(SHA256 ${SITE}/${f} h)
    string(APPEND stamp ${h})
  endif()
endforeach()
string(SHA256 version "${stamp}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SOURCE} text)
string(REPLACE "const VERSION = 'dev';" "const VERSION = '${version}';" text "${text}")
file(WRITE ${SITE}/sw.js "${text}")
