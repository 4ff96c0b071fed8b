" Card texts of the NAVO toolkit (NAME.TXT, and their UTF-8 sources in any
" case of .txt): a file whose first marker line, "@" and a card number,
" comes within its first 50 lines. Overrules the generic "text".
autocmd BufNewFile,BufRead *.[tT][xX][tT] call s:NavoDetect()

function! s:NavoDetect() abort
  for l:line in getline(1, 50)
    if l:line =~# '^@[ \t]*[+-]\=\.\=\d'
      set filetype=navo
      return
    endif
  endfor
endfunction
