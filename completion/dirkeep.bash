# bash completion for datechk2 and purgeold2. The pathspec completes directories; the
# filename offers patterns in single quotes ('*', '*.*', and '*.EXT' for the extensions
# in that directory), so that the shell hands them over unexpanded. The options are
# offered where they may stand. And for dirkeep-purge: its options, a file after --config
# and --metrics, a directory after --work-dir.
#
# No name on disk may steer it. Bash itself completes the directories (compopt -o
# dirnames): its matches never pass through text, so none is glob-expanded or split, and
# readline quotes each one as it inserts it (a newline as well). Reading compgen's lines
# instead could not tell a name holding a newline from two names. The patterns are built
# only from extensions of ASCII letters and digits, which need no quoting.

# Offers the candidates that begin with the typed word $1.
_dirkeep_offer() {
  local typed=$1 candidate
  shift
  COMPREPLY=()
  for candidate; do
    [[ $candidate == "$typed"* ]] && COMPREPLY+=("$candidate")
  done
}

# The word $1 as the shell reads it, in REPLY: ~/ as $HOME/, and without the quoting that
# readline puts in (\x, '...', "..."). A word with an expansion ($, `) fails: completing
# evaluates nothing that was typed.
_dirkeep_unquote() {
  local word=$1 quote= char i=0
  REPLY=
  [[ $word == "~/"* ]] && REPLY=$HOME && i=1
  while ((i < ${#word})); do
    char=${word:i++:1}
    if [[ $quote == "'" ]]; then
      [[ $char == "'" ]] && quote= || REPLY+=$char
    elif [[ $char == [\$\`] ]]; then
      return 1
    elif [[ $char == \\ ]]; then
      char=${word:i++:1}
      [[ $quote == \" && $char != [\$\`\"\\] ]] && REPLY+=\\
      REPLY+=$char
    elif [[ $char == "$quote" ]]; then
      quote=
    elif [[ -z $quote && $char == [\'\"] ]]; then
      quote=$char
    else
      REPLY+=$char
    fi
  done
}

# The patterns for the names in the directory that the word $1 names.
_dirkeep_patterns() {
  local typed=$2 name extension failglob=
  local -A seen=()
  local candidates=("'*'" "'*.*'")
  local alnum=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz
  # Under failglob a directory without a dotted name would end the completion.
  shopt -q failglob && failglob=1 && shopt -u failglob
  if _dirkeep_unquote "$1" && [[ -d $REPLY ]]; then
    # The directory is quoted: only *.* is a pattern, matched once against each name.
    for name in "$REPLY"/*.*; do
      extension=${name##*.}
      # Spelled out, not a range: [A-Z] follows the locale, and a quote, a ';' or a
      # glob character must never reach the command line.
      [[ ${#extension} -ge 1 && ${#extension} -le 3 && $extension != *[!$alnum]* ]] || continue
      [[ -z ${seen[$extension]-} ]] || continue
      seen[$extension]=1
      candidates+=("'*.$extension'")
    done
  fi
  [[ -n $failglob ]] && shopt -s failglob
  _dirkeep_offer "$typed" "${candidates[@]}"
}

_dirkeep() {
  local tool=${COMP_WORDS[0]##*/} typed=${COMP_WORDS[COMP_CWORD]} first=1
  # purgeold2's options, --dry-run and --verbose, come before the arguments, once each.
  local -a options=() taken=()
  [[ $tool == purgeold2 ]] && options=(--dry-run --verbose)
  while ((first < COMP_CWORD)) && [[ " ${options[*]} " == *" ${COMP_WORDS[first]} "* ]] &&
    [[ " ${taken[*]} " != *" ${COMP_WORDS[first]} "* ]]; do
    taken+=("${COMP_WORDS[first]}")
    first=$((first + 1))
  done
  COMPREPLY=()
  case $((COMP_CWORD - first)) in
    0)
      if [[ $typed == -* ]]; then
        local offered=() option
        ((first == 1)) && offered=(--help --version)
        for option in "${options[@]}"; do
          [[ " ${taken[*]} " == *" $option "* ]] || offered+=("$option")
        done
        _dirkeep_offer "$typed" "${offered[@]}"
      else
        # No matches of our own: bash completes the directories and quotes them.
        compopt -o filenames -o dirnames 2>/dev/null
      fi
      ;;
    1) _dirkeep_patterns "${COMP_WORDS[first]}" "$typed" ;;
  esac
}

# dirkeep-purge's options, each once, where it takes them: --help and --version alone,
# --check with --config only, one of --metrics and --metrics-if-folder. The value of
# --config and of either metrics option is a file, of --work-dir a directory: bash
# completes them itself (compopt), as it does the pathspec above.
_dirkeep_purge() {
  local typed=${COMP_WORDS[COMP_CWORD]} i
  local -a taken=() offered=()
  local -a runs=(--dry-run --no-wait --quiet --journal-priorities --work-dir --metrics
                 --metrics-if-folder)
  COMPREPLY=()
  case ${COMP_WORDS[COMP_CWORD - 1]} in
    --config | --metrics | --metrics-if-folder) compopt -o default 2>/dev/null; return ;;
    --work-dir) compopt -o filenames -o dirnames 2>/dev/null; return ;;
  esac
  [[ $typed == -* ]] || return
  for ((i = 1; i < COMP_CWORD; i++)); do taken+=("${COMP_WORDS[i]}"); done
  if ((COMP_CWORD == 1)); then
    offered=(--help --version --check "${runs[@]}" --config)
  elif [[ " ${taken[*]} " == *" --check "* ]]; then
    offered=(--config)
  else
    local run_option check_fits=1
    for run_option in "${runs[@]}"; do
      [[ " ${taken[*]} " == *" $run_option "* ]] && check_fits=
    done
    offered=("${runs[@]}" --config)
    [[ -n $check_fits ]] && offered=(--check "${offered[@]}")
  fi
  local option
  local -a left=()
  for option in "${offered[@]}"; do
    [[ " ${taken[*]} " == *" $option "* ]] && continue
    [[ $option == --metrics* && " ${taken[*]} " == *" --metrics"* ]] && continue
    left+=("$option")
  done
  _dirkeep_offer "$typed" "${left[@]}"
}

complete -F _dirkeep datechk2 purgeold2
complete -F _dirkeep_purge dirkeep-purge
