# Makes the one-file page: index.html with the glue (whose .wasm is inside it) and the page
# script written into it instead of loaded beside it.
file(READ ${PAGE} page)
file(READ ${GLUE} glue)
file(READ ${PAGE_SCRIPT} script)
# A "</script>" inside the scripts would end the element early.
string(REPLACE "</script" "<\\/script" glue "${glue}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "<script src=\"vorn.js\"></script>" "<script>\n${glue}\n</script>" page "${page}")
string(REPLACE "<script src=\"vorn-page.js\"></script>" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUT} "${page}")
