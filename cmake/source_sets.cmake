# A source set: sources that more than one build compiles (the host's and the DOS build, or
# a tool's and a test's), named once, in the folder that holds them. The set is an INTERFACE
# library that holds the list and is never linked; target_source_sets compiles its sources
# into a target, with that target's flags, after the target's own.
function(add_source_set name)
  add_library(${name} INTERFACE)
  target_sources(${name} INTERFACE ${ARGN})
endfunction()

function(target_source_sets target)
  foreach(set ${ARGN})
    get_target_property(sources ${set} INTERFACE_SOURCES)
    target_sources(${target} PRIVATE ${sources})
  endforeach()
endfunction()
