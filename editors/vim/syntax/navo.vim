" Vim syntax file
" Language:    card text of the NAVO toolkit (NAME.TXT), see navo(1)
"
" A card is the lines after a marker line ("@ 12") up to the next one: its
" first line is the title, then the body with markup codes ("/" and a
" letter), then the link lines (":F1=12 R=4"). A ":" line with no label is
" a comment; a marker with no number (a lone "@") ends the card before it,
" and the lines after it up to the next marker belong to no card.

if exists("b:current_syntax")
  finish
endif

syn case match

" Markup codes, wherever a card shows text. A "/" with any other character
" (small letters too) shows nothing, and so does a "/" at the end of a line.
syn match navoColour  "/[IHN]"
syn match navoArrow   "/[ABSD]"
syn match navoSlash   "//"
syn match navoBadCode "/[^IHNABSD/]"
syn match navoBadCode "/$"
syn cluster navoCodes contains=navoColour,navoArrow,navoSlash,navoBadCode

" Marker lines. The number is read after blanks and tabs, a sign and a
" fraction allowed; what follows it is ignored by every program.
syn match navoCardNumber "\%(^@[ \t]*\)\@<=[+-]\=\%(\d\+\.\=\d*\|\.\d\+\)" contained
syn match navoMarker "^@.*$" contains=navoCardNumber nextgroup=navoTitle skipnl
syn match navoTitle "^[^@:].*$" contained contains=@navoCodes

" A marker whose number is 0 (after rounding, halves away from zero), or
" that has none, opens no card: what follows it up to the next marker is
" never shown.
syn region navoUnused matchgroup=navoEnd
      \ start="^@\%([ \t]*\)\@>\%([+-]\=0*\%([1-9]\|\.[5-9]\)\)\@!.*$"
      \ end="^\ze@"
" So do the lines before the first marker.
syn region navoUnused start="\%^[^@]" end="^\ze@"

" Link lines: labels, each followed by its card number (blanks and tabs
" between allowed). A label with no number leads to card 0, which does not
" exist. A label is found anywhere in the line, also inside a longer word.
syn match navoLinkLine "^:.*$" contains=navoLabel,navoNoTarget
syn match navoLabel "\%(F\%(10\|[1-9]\)\|[RABSD]\)=" contained nextgroup=navoTarget skipwhite
syn match navoNoTarget "\%(F\%(10\|[1-9]\)\|[RABSD]\)=\%([ \t]*[+-]\=\d\)\@!" contained
syn match navoTarget "[+-]\=\d\+" contained
syn match navoComment "^:\%(.*\%(F\%(10\|[1-9]\)\|[RABSD]\)=\)\@!.*$"

" Marker lines start a fresh state.
syn sync match navoSync grouphere NONE "^\ze@"

hi def link navoMarker     Statement
hi def link navoEnd        Statement
hi def link navoCardNumber Number
hi def link navoTitle      Title
hi def link navoColour     PreProc
hi def link navoArrow      Special
hi def link navoSlash      Special
hi def link navoBadCode    Error
hi def link navoLinkLine   Identifier
hi def link navoLabel      Keyword
hi def link navoTarget     Number
hi def link navoNoTarget   Error
hi def link navoComment    Comment
hi def link navoUnused     Comment

let b:current_syntax = "navo"
