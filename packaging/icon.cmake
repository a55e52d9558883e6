# cmake -DLOGO=logo.svg -DICON=ordivane.svg -P icon.cmake
# The application icon is the logo's emblem on a square canvas: the logo without the name
# under it, which no icon size could show legibly. Fails when the logo no longer has the
# layout this expects, rather than install a wrong icon.
file(READ "${LOGO}" svg)
string(REGEX REPLACE "[ \t]*<!-- name -->[^<]*<text[^>]*>[^<]*</text>\n?" "" icon "${svg}")
# The square around the emblem's ring (centre 204,128, radius 112 and its stroke).
string(REPLACE [[width="409" height="338" viewBox="0 0 409 338"]]
               [[width="256" height="256" viewBox="84 8 240 240"]] icon "${icon}")
if(icon MATCHES "<text" OR icon MATCHES "viewBox=\"0 0 409 338\"")
    message(FATAL_ERROR "${LOGO}: the logo's name or size changed; update ${CMAKE_CURRENT_LIST_FILE}")
endif()
file(WRITE "${ICON}" "${icon}")
