// Runs a program on the virtual PC inside a web page (WebAssembly): each displayed frame drawn
// into the page's canvas, virtual time paced by the browser's animation frames, the page's key
// events on the virtual keyboard, the program's standard output in the page's text area.
#pragma once

// Powers the virtual PC on and runs `program` (a program's main) with argc and argv to its end,
// yielding to the browser at the end of each step of animation frames (the program's own loop
// is not changed for that). Tells the page when the program has ended and returns its exit
// status. A program's page reaches it through web_main.cpp.
int run_web_program(int (*program)(int, char**), int argc, char** argv);
