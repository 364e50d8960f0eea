// Compiled into each program's script: its standard output and standard error, byte by byte, to
// the page's text area (no line buffering, so a report without a final newline shows too), and
// an empty standard input instead of the browser's prompt.
Module.preRun = (Module.preRun || []).concat([function () {
  function toPage(b) { if (b !== null) Module.mxPage.output(b); }
  FS.init(function () { return null; }, toPage, toPage);
}]);
