# cmake -DHEADER=<precompiled header> -P pchsum.cmake: writes the header's checksum beside it
# (<header>.sum), which ccache hashes in place of the header itself.
file(MD5 ${HEADER} sum)
file(WRITE ${HEADER}.sum "${sum}\n")
