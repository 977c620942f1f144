# The one date of a release: SOURCE_DATE_EPOCH where it is set, the commit's date otherwise.
#   include(release-date.cmake): defines arraydemo_release_date(VARIABLE) and
#       arraydemo_stamp(FILE...), which dates the files with it
#   cmake -DFILES="a;b" -P release-date.cmake: dates those files
set(_arraydemo_release_root ${CMAKE_CURRENT_LIST_DIR}/..)

function(arraydemo_release_date variable)
    # The one rule, scripts/release-date.sh's: it says what is missing where it finds no date.
    execute_process(COMMAND bash ${_arraydemo_release_root}/scripts/release-date.sh
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "release date: none")
    endif()
    set(${variable} ${epoch} PARENT_SCOPE)
endfunction()

function(arraydemo_stamp)
    arraydemo_release_date(epoch)
    foreach(file IN LISTS ARGN)
        execute_process(COMMAND touch --no-create -d @${epoch} ${file} RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "release date: cannot date ${file}")
        endif()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    arraydemo_stamp(${FILES})
endif()
