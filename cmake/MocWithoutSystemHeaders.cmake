# Every target with AUTOMOC runs moc through cmake/moc_without_system_headers.sh (see there why): a clean build
# runs moc on a few hundred headers, and the compiler's include folders made each run three times dearer.
# Call once, after every target has been defined.
function(vornic_moc_without_system_headers)
    if(NOT TARGET Qt6::moc)
        return()
    endif()
    get_target_property(moc Qt6::moc IMPORTED_LOCATION)
    set(dropped "")
    foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} /usr/local/include)
        list(APPEND dropped "-I${dir}")
    endforeach()
    list(REMOVE_DUPLICATES dropped)
    string(REPLACE ";" "|" VORNIC_MOC_DROPPED_CASES "${dropped}")
    set(VORNIC_MOC ${moc})
    set(wrapper ${PROJECT_BINARY_DIR}/moc_without_system_headers.sh)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/moc_without_system_headers.sh.in ${wrapper}
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE
                   @ONLY)
    vornic_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
        endif()
    endforeach()
endfunction()

function(vornic_collect_targets dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        vornic_collect_targets(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
