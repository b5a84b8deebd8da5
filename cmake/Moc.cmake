# AUTOMOC runs moc through cmake/Moc.sh.in, which hands it only the project's and Qt's search
# paths. TAVRENDO_MOC_ALL_PATHS=ON runs Qt's moc as it is.
option(TAVRENDO_MOC_ALL_PATHS "Give moc every include path (the standard library's too)" OFF)
if(NOT TAVRENDO_MOC_ALL_PATHS AND TARGET Qt6::moc)
  get_target_property(TAVRENDO_QT_MOC Qt6::moc LOCATION)
  if(TAVRENDO_QT_MOC)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/Moc.sh.in ${CMAKE_BINARY_DIR}/tavrendo-moc @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    foreach(config "" _NONE _RELEASE _RELWITHDEBINFO _MINSIZEREL _DEBUG)
      set_property(TARGET Qt6::moc PROPERTY IMPORTED_LOCATION${config} ${CMAKE_BINARY_DIR}/tavrendo-moc)
    endforeach()
  endif()
endif()
