// What runs a program on the virtual PC and shows it (a window, a recorder, a web page) does its
// work in one place: the machine calls it between platform operations, outside every chip.
#pragma once

namespace sim {

class FrontEnd {
 public:
  // Called at the end of a platform operation after which finished frames wait in
  // vga().frame_queue(), and at each step of a wait inside the machine (a BIOS key read,
  // run_until): the place to present and record the frames, hand input to the devices and
  // check the run's limits. It takes every waiting frame; the machine is between operations,
  // so what it does (a key event at now()) is ordered after the operation that just ended.
  virtual void serve() = 0;

 protected:
  ~FrontEnd() = default;
};

}  // namespace sim
