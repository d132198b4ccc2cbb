# bash completion for velca, wipeplay and wipemake. The words come from the
# programs' own help, so that they are always the installed version's.

_velca_help_commands() {  # the commands listed under "Commands:" in a help text
  sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p'
}

_velca_value_of() {  # what the option $2 takes, in the help text $1: FILE, N, a|b, or nothing
  sed -n "s/^ *\(-[a-z],\)\?$2 \([^ ]*\) .*/\2/p" <<<"$1" | head -n 1
}

_velca_patterns() {
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -X '!*.wpt' -- "$1") $(compgen -d -- "$1"))
}

_velca() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local velca=${COMP_WORDS[0]} path=() i word help
  # The command path so far (velca pattern new …), and where run's PROGRAM stands.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    [[ $word == -* ]] && continue
    help=$("$velca" help "${path[@]}" 2>/dev/null)
    if _velca_help_commands <<<"$help" | grep -qx -- "$word"; then
      path+=("$word")
    elif [[ ${path[0]} == run && ${#path[@]} == 1 && $(_velca_value_of "$help" "${COMP_WORDS[i-1]}") == "" ]]; then
      _velca_patterns "$cur"  # the program's own arguments
      return
    fi
  done
  help=$("$velca" help "${path[@]}" 2>/dev/null)
  case $(_velca_value_of "$help" "$prev") in
    FILE) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")); return ;;
    *'|'*) COMPREPLY=($(compgen -W "$(_velca_value_of "$help" "$prev" | tr '|' ' ')" -- "$cur")); return ;;
    ?*) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)" -- "$cur"))
  elif [[ ${path[0]} == run && ${#path[@]} == 1 ]]; then
    COMPREPLY=($(compgen -W "$(sed -n 's/^PROGRAM is one of: \([^.]*\)\..*/\1/p' <<<"$help" | tr -d ,)" -- "$cur"))
  elif [[ -n $(_velca_help_commands <<<"$help") ]]; then
    COMPREPLY=($(compgen -W "$(_velca_help_commands <<<"$help")" -- "$cur"))
  else
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

_velca_program() {  # wipeplay NAME [N], wipemake [NAME]
  local cur=${COMP_WORDS[COMP_CWORD]}
  if ((COMP_CWORD == 1)) && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
  elif ((COMP_CWORD == 1)); then
    _velca_patterns "$cur"
  fi
}

complete -F _velca velca
complete -F _velca_program wipeplay wipemake
