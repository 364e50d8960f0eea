/*
 * Tracks interrupt requests, one bit per IRQ, the lowest bit having the highest priority.
 * acknowledge moves a deliverable request from irr_ to isr_, where it holds back its own and lower
 * priorities until an EOI written to the command port clears it.
 */
#include "platform/sim/pic.h"

#include "platform/ports.h"

namespace sim {

void Pic::reset() { *this = Pic(); }

void Pic::write(uint16_t port, uint8_t value) {
  if (port == kPicCommand) {
    if (value & 0x10) {  // ICW1: start of an initialisation sequence
      irr_ = isr_ = imr_ = 0;
      read_isr_ = false;
      init_step_ = 2;
      expect_icw4_ = value & 1;
      single_ = value & 2;
      return;
    }
    if ((value & 0x18) == 0x00) {  // OCW2
      uint8_t cmd = value >> 5;
      if (cmd == 1) {  // non-specific EOI: the highest-priority request in service ends
        for (int i = 0; i < 8; ++i) {
          if (isr_ & (1u << i)) {
            isr_ &= static_cast<uint8_t>(~(1u << i));
            break;
          }
        }
      } else if (cmd == 3) {  // specific EOI
        isr_ &= static_cast<uint8_t>(~(1u << (value & 7)));
      }
      return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
      if ((value & 3) == 2) read_isr_ = false;
      if ((value & 3) == 3) read_isr_ = true;
    }
    return;
  }
  if (port == kPicData) {
    if (init_step_ == 2) {
      vector_base_ = value & 0xF8;
      // After a command of 0x11 init_step_ goes 2, 3, 4, 0; after 0x13 it goes 2, 4, 0. Only at 0
      // does a data write reach the mask.
      init_step_ = single_ ? (expect_icw4_ ? 4 : 0) : 3;  // ICW3 only when cascaded
      return;
    }
    if (init_step_ == 3) {
      init_step_ = expect_icw4_ ? 4 : 0;
      return;
    }
    if (init_step_ == 4) {
      init_step_ = 0;
      return;
    }
    imr_ = value;  // OCW1
  }
}

uint8_t Pic::read(uint16_t port) const {
  if (port == kPicCommand) return read_isr_ ? isr_ : irr_;
  return imr_;
}

int Pic::deliverable() const {
  // A masked request stays in irr_, so it can still be delivered once unmasked.
  uint8_t pending = irr_ & static_cast<uint8_t>(~imr_);
  for (int i = 0; i < 8; ++i) {
    // Testing isr_ before pending at each level lets IRQ 0 interrupt IRQ 1 in service, but not a
    // second IRQ 1.
    if (isr_ & (1u << i)) return -1;  // in service at this or higher priority: held back
    if (pending & (1u << i)) return i;
  }
  return -1;
}

int Pic::acknowledge() {
  int irq = deliverable();
  if (irq < 0) return -1;
  irr_ &= static_cast<uint8_t>(~(1u << irq));
  isr_ |= static_cast<uint8_t>(1u << irq);
  return irq;
}

}  // namespace sim
