# Run by cpack once the .deb is packed (CPACK_POST_BUILD_SCRIPTS): its Installed-Size counted
# from what it installs, not from what the packing folder's file system says of each folder.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND /usr/bin/python3 ${CPACK_ARRAYDEMO_DEB_SIZE} fix ${package}
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "The Installed-Size of ${package} could not be set")
        endif()
    endif()
endforeach()
