# cmake -DOUTPUT=file -P BuildDay.cmake: writes today's date into the file,
# only when it holds another, so that what depends on it rebuilds once a day.
string(TIMESTAMP today "%Y-%m-%d")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL today)
  file(WRITE "${OUTPUT}" "${today}")
endif()
