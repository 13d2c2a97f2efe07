# Writes the SHA-256 of FILES into STAMP, touching STAMP only when the sum changes.
# The data step depends on this stamp rather than on its programs' files, so a relink that
# leaves the programs as they were (an edit elsewhere in the core) does not remake the data.
cmake_policy(VERSION 3.21)
if(NOT STAMP OR NOT FILES)
    message(FATAL_ERROR "usage: cmake -DSTAMP=file -DFILES=a;b -P ContentStamp.cmake")
endif()
set(sums "")
foreach(file IN LISTS FILES)
    file(SHA256 ${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
endforeach()
set(old "")
if(EXISTS ${STAMP})
    file(READ ${STAMP} old)
endif()
if(NOT old STREQUAL sums)
    file(WRITE ${STAMP} "${sums}")
endif()
