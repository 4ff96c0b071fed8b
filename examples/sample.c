/* A small .RUX module: it writes on the launcher's screen, reads keys and
 * ends with an exit status, using nothing but rux.h.
 *
 *   cc -shared -fPIC -O2 -I<toolkit>/launcher -o SAMPLE.RUX sample.c
 *   launcher sample
 *
 * It shows its title, then the code of every key typed, one per row; Esc
 * ends it with exit status 1 and Return with 0. */
#include <stdio.h>
#include <string.h>

#include "rux.h"

/* Every service can answer RUX_STOP: the launcher wants the module gone. */
#define TRY(call)                             \
  do {                                        \
    if ((call) != RUX_OK) return RUX_STOPPED; \
  } while (0)

static int say(const RuxServices* s, const char* text) {
  return s->print(s->ctx, text, strlen(text));
}

static int run(const RuxServices* s) {
  RuxKey key;
  char line[40];
  int row;

  TRY(s->cls(s->ctx));
  TRY(s->set_color(s->ctx, 0x70)); /* black on light grey */
  TRY(s->locate(s->ctx, 1, 1));
  TRY(say(s, " Modulo di esempio "));
  TRY(s->set_color(s->ctx, 0x07));
  TRY(s->locate(s->ctx, 3, 1));
  TRY(say(s, "Premi dei tasti: Return finisce, Esc esce."));
  TRY(s->new_line(s->ctx));
  TRY(s->flush_keys(s->ctx));
  for (;;) {
    TRY(s->get_key(s->ctx, &key));
    if (key.ch == 13) return 0;
    if (key.ch == 27) return 1;
    if (key.ch != 0)
      snprintf(line, sizeof line, "tasto %-20d", key.ch);
    else
      snprintf(line, sizeof line, "tasto esteso 0,%-13d", key.scan);
    TRY(s->cursor(s->ctx, &row, NULL));
    if (row >= 24) { /* keep the title: start the list again below it */
      TRY(s->beep(s->ctx));
      TRY(s->locate(s->ctx, 4, 1));
    }
    TRY(say(s, line));
    TRY(s->new_line(s->ctx));
  }
}

RUX_MODULE("SAMPLE", RUX_FULL_SCREEN, run);
