# Layers by include roots. Sources include from the project root
# ("platform/pc.h", "toolkit/screen/video.h"), but no target gets the project
# root itself: each layer gets a folder of the build tree holding links to
# just the parts of the source tree that it may include, under their own
# names. A line that reaches the wrong way (the toolkit into menu/, shared
# code into a PC, the emulated PC into the terminal or the tests) names a
# file that its target cannot see, and the build fails there.
#
# z7_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <path or glob>...)
# adds such a folder, with the given paths of the source tree (relative to
# Z7_ROOT), to the target's include directories.
function(z7_include_root target scope)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
    file(REMOVE_RECURSE ${root})
    foreach(pattern IN LISTS ARGN)
        file(GLOB paths RELATIVE ${Z7_ROOT} CONFIGURE_DEPENDS ${Z7_ROOT}/${pattern})
        if(NOT paths)
            message(FATAL_ERROR "include root of ${target}: nothing matches ${pattern}")
        endif()
        foreach(path IN LISTS paths)
            get_filename_component(folder ${root}/${path} DIRECTORY)
            file(MAKE_DIRECTORY ${folder})
            file(CREATE_LINK ${Z7_ROOT}/${path} ${root}/${path} SYMBOLIC)
        endforeach()
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()
