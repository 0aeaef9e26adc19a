# The lists of files that the Windows build copies (cmake/Windows.cmake: the runtime;
# cmake/Portable.cmake: the portable folder) hold one file an entry, written
# "<source>|<path in the folder>". Included by both, the second also as a script.

# notarex_split_file_entry(<entry> <source var> <path var>)
# Sets <source var> to the entry's source and <path var> to its path in the folder.
function(notarex_split_file_entry entry source_var path_var)
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 source)
  list(GET pair 1 path)
  set(${source_var} "${source}" PARENT_SCOPE)
  set(${path_var} "${path}" PARENT_SCOPE)
endfunction()
