// Compiled into each program's script, ahead of it. Standard output and standard error go byte
// by byte to the page's text area (no line buffering, so a report without a final newline shows
// too), standard input is empty instead of the browser's prompt, and the program is started once
// the module is ready (its main is wrapped, so emscripten does not start it).
Module.preRun = (Module.preRun || []).concat([function () {
  function toPage(b) { if (b !== null) Module.mxPage.output(b); }
  FS.init(function () { return null; }, toPage, toPage);
}]);
Module.onRuntimeInitialized = function () { Module._mx_web_start(); };
