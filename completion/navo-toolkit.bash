# bash completion for the NAVO toolkit's nine programs: their options, the
# base names of the card texts in the folder for the viewers and the tools
# (STORIA for STORIA.TXT), the modules for the launcher, cardbuild's source
# files.
#
# Installed under each program's name in share/bash-completion/completions,
# where bash-completion loads it at the first completion of that program;
# it sets up all nine. It needs nothing of bash-completion itself, so it
# may be sourced as it is.

# The options a program lists in its --help, read in English: the first word
# of each line that begins with blanks and a "-". "--adapter=NAME" gives
# "--adapter=", "--format=json" stays whole.
_navo_toolkit_options() {
  local line re='^ +(--?[A-Za-z][-A-Za-z0-9]*)(=[a-z0-9][-a-z0-9]*|=)?'
  while IFS= read -r line; do
    [[ $line =~ $re ]] && printf '%s\n' "${BASH_REMATCH[1]}${BASH_REMATCH[2]}"
  done < <(LC_ALL=C LANGUAGE= "$1" --help 2>/dev/null)
}

# The values of --OPTION=: the adapters, the colours, or what the option
# list spells out.
_navo_toolkit_values() {
  local program=$1 option=$2 o
  case $option in
    --adapter) printf '%s\n' vga ega ega-mono cga hercules mda && return ;;
    --colours) printf '%s\n' pc terminal && return ;;
  esac
  while IFS= read -r o; do
    [[ $o == "$option="?* ]] && printf '%s\n' "${o#*=}"
  done < <(_navo_toolkit_options "$program")
}

# Base names of the files NAME.EXT in the folder part of $2, EXT any case
# of $1, matching what was typed regardless of case, as the programs match
# names; then the folders, to go on into. With $3 "crlf", only card texts
# in the viewers' form.
_navo_toolkit_bases() {
  local extension=$1 cur=$2 form=$3 folder= f restore
  local -a files=()
  [[ $cur == */* ]] && folder=${cur%/*}/
  restore=$(shopt -p nullglob nocaseglob nocasematch)
  shopt -s nullglob nocaseglob nocasematch
  for f in "$folder"*."$extension"; do
    [[ -f $f && ${f%.*} == "$cur"* ]] && files+=("$f")
  done
  eval "$restore"
  if [[ $extension == TXT ]] && ((${#files[@]})); then
    mapfile -t files < <(_navo_toolkit_card_texts "$form" "${files[@]}")
  fi
  for f in "${files[@]}"; do COMPREPLY+=("${f%.*}"); done
  _navo_toolkit_folders "$cur"
}

# Of the files named after $1, the card texts: a marker line ("@" and a
# number) within the first 50 lines, as vim's detection has it. Other texts
# of the folder (notes, a CMakeLists.txt) are no hypertext. With $1 "crlf",
# only those whose marker line ends in CR LF: the viewers' form, not an
# author's source that cardbuild would write over.
_navo_toolkit_card_texts() {
  local form=$1
  shift
  awk -v crlf="$([[ $form == crlf ]] && echo 1)" '
    FNR > 50 { nextfile }
    /^@[ \t]*[-+]?\.?[0-9]/ { if (!crlf || /\r$/) print FILENAME; nextfile }' "$@" 2>/dev/null
}

# Any file or folder: cardbuild's source may have any name.
_navo_toolkit_files() {
  local f
  while IFS= read -r f; do COMPREPLY+=("$f"); done < <(compgen -f -- "$1")
  compopt -o filenames 2>/dev/null
}

_navo_toolkit_folders() {
  local d
  while IFS= read -r d; do COMPREPLY+=("$d"); done < <(compgen -d -- "$1")
  compopt -o filenames 2>/dev/null
}

# The launcher's modules: NAME.RUX here, then, as the launcher looks for a
# name without a folder, those in its own folder and, from a bin folder, in
# <prefix>/lib/navo-toolkit.
_navo_toolkit_modules() {
  local launcher=$1 cur=$2 bin f base restore
  _navo_toolkit_bases RUX "$cur"
  [[ $cur == */* ]] && return
  bin=$(type -P "$launcher") && bin=$(readlink -f "$bin") || return
  bin=${bin%/*}
  restore=$(shopt -p nullglob nocaseglob nocasematch)
  shopt -s nullglob nocaseglob nocasematch
  for f in "$bin"/*.RUX "${bin%/bin}"/lib/navo-toolkit/*.RUX; do
    [[ $f == "$bin"/lib/* && $bin != */bin ]] && continue
    base=${f##*/}
    base=${base%.*}
    [[ $base == "$cur"* ]] && COMPREPLY+=("$base")
  done
  eval "$restore"
}

_navo_toolkit() {
  local command=$1 program=${1##*/} cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]} option= prefix= i w arguments=0 options=1
  COMPREPLY=()

  # The words before: options, then the program's own arguments. The six
  # programs of the PC take options only before their arguments, the three
  # tools anywhere; "--" ends them. bash may have split --OPTION=VALUE at
  # the "=".
  for ((i = 1; i < COMP_CWORD; i++)); do
    w=${COMP_WORDS[i]}
    if ((options)) && [[ $w == -- ]]; then
      options=0
    elif ((options)) && [[ $w == -* || $w == = || ${COMP_WORDS[i - 1]} == = ]]; then
      :
    else
      ((arguments++))
      [[ $program == cardcheck || $program == card2html || $program == cardbuild ]] || options=0
    fi
  done

  if ((options)); then
    if [[ $cur == = && $prev == --* ]]; then
      option=$prev cur=
    elif [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --* ]]; then
      option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
      option=${cur%%=*} prefix=$option= cur=${cur#*=}
    fi
    if [[ -n $option ]]; then
      local v
      while IFS= read -r v; do
        [[ $v == "$cur"* ]] && COMPREPLY+=("$prefix$v")
      done < <(_navo_toolkit_values "$command" "$option")
      return
    fi
    if [[ $cur == -* ]]; then
      local o
      while IFS= read -r o; do
        [[ $o == "$cur"* ]] && COMPREPLY+=("$o")
      done < <(_navo_toolkit_options "$command")
      [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
      return
    fi
  fi

  case $program:$arguments in
    navo:0 | indexer:0 | cardcheck:0 | card2html:0) _navo_toolkit_bases TXT "$cur" ;;
    card2html:1) _navo_toolkit_folders "$cur" ;;
    cardbuild:0) _navo_toolkit_files "$cur" ;;
    cardbuild:1) _navo_toolkit_bases TXT "$cur" crlf ;;
    launcher:0) _navo_toolkit_modules "$command" "$cur" ;;
  esac
}

complete -F _navo_toolkit navo keycards indexer drawdemo grafind launcher cardcheck card2html \
  cardbuild
