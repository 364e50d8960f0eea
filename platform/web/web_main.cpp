// A program's page: the program is an ordinary main, linked with -Wl,--wrap=main so that its
// main is __real_main here and the page's runner runs it. Emscripten does not start a wrapped
// main by itself; the page's script starts mx_web_start once the module is ready.
#include <emscripten.h>

#include "platform/web/web_runner.h"

// The program's name, as the page gives it, into `name`.
EM_JS(void, page_program_name, (char* name, int size), { stringToUTF8(Module.mxPage.programName, name, size); });

extern "C" int __real_main(int argc, char** argv);

extern "C" int __wrap_main(int argc, char** argv) { return run_web_program(__real_main, argc, argv); }

// The arguments outlive the call that starts the program: Asyncify returns from it at the
// program's first wait, and the program goes on using them afterwards.
extern "C" EMSCRIPTEN_KEEPALIVE void mx_web_start(void) {
  static char name[64];
  static char* argv[] = {name, nullptr};
  page_program_name(name, sizeof name);
  __wrap_main(1, argv);
}
