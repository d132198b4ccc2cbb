# The words of a compile command without its "-o OBJECT" and "-c SOURCE",
# appended to the list named OUT, so that a probe can compile its own source
# exactly as the target compiles one of its own.
function(append_compile_words out command)
  separate_arguments(words UNIX_COMMAND "${command}")
  set(result ${${out}})
  set(skip_next FALSE)
  foreach(word ${words})
    if(skip_next)
      set(skip_next FALSE)
    elseif(word STREQUAL "-o" OR word STREQUAL "-c")
      set(skip_next TRUE)
    else()
      list(APPEND result "${word}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
