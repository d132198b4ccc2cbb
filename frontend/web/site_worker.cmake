# Writes the site's service worker (SITE/sw.js) from its template: the list of
# the site's files to cache and a hash of their contents, which names the
# cache. Run at build time: cmake -DSITE=... -DTEMPLATE=... -DFILES="a|b" -P site_worker.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(listed "\"./\"")
set(contents "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND contents "${file} ${digest}\n")
  string(APPEND listed ", \"${file}\"")
endforeach()
string(SHA256 site_hash "${contents}")
string(SUBSTRING "${site_hash}" 0 16 SITE_HASH)
set(SITE_FILES "${listed}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
