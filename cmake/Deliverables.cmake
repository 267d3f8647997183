# The system's own deliverables, one folder each, in the order they build on each other.
set(KEST_DELIVERABLES
  methodsvc confsvc plauscheck dbconnect dockeysvc dragdata
  strutil iastack viewbase zoomview tabview editview
  oledoc filedoc stddoc modelview explorerview findview attrview reportview reportview2 modeler
  integration)
foreach(d ${KEST_DELIVERABLES})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${d}/CMakeLists.txt)
    add_subdirectory(${d})
  endif()
endforeach()
