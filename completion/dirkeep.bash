# bash completion for datechk2 and purgeold2. The pathspec completes directories; the
# filename offers patterns in single quotes ('*', '*.*', and '*.EXT' for the extensions
# in that directory), so that the shell hands them over unexpanded. The options are
# offered where they may stand.

# The patterns for the names in directory that begin with what is typed.
_dirkeep_patterns() {
  local directory=$1 typed=$2 name extension
  local -A seen=()
  local candidates=("'*'" "'*.*'")
  [[ $directory == "~/"* ]] && directory=$HOME/${directory#"~/"}
  if [[ -d $directory ]]; then
    for name in "$directory"/*.*; do
      extension=${name##*.}
      [[ -n $extension && ${#extension} -le 3 && -z ${seen[$extension]-} ]] || continue
      seen[$extension]=1
      candidates+=("'*.$extension'")
    done
  fi
  COMPREPLY=()
  for name in "${candidates[@]}"; do
    [[ $name == "$typed"* ]] && COMPREPLY+=("$name")
  done
}

_dirkeep() {
  local tool=${COMP_WORDS[0]##*/} typed=${COMP_WORDS[COMP_CWORD]} first=1
  [[ $tool == purgeold2 && ${COMP_WORDS[1]-} == --dry-run ]] && first=2
  case $((COMP_CWORD - first)) in
    0)
      if [[ $typed == -* && $COMP_CWORD == 1 ]]; then
        local options="--help --version"
        [[ $tool == purgeold2 ]] && options+=" --dry-run"
        COMPREPLY=($(compgen -W "$options" -- "$typed"))
      else
        local IFS=$'\n'
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$typed"))
      fi
      ;;
    1) _dirkeep_patterns "${COMP_WORDS[first]}" "$typed" ;;
    *) COMPREPLY=() ;;
  esac
}

complete -F _dirkeep datechk2 purgeold2
