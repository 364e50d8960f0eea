// 8259 interrupt controller, master only: request and in-service registers, mask, fixed
// priority (IRQ 0 highest), non-specific and specific end of interrupt.
#pragma once

#include <cstdint>

namespace sim {

class Pic {
 public:
  void reset();
  void raise(int irq) { irr_ |= static_cast<uint8_t>(1u << irq); }  // edge-triggered request
  void write(uint16_t port, uint8_t value);
  uint8_t read(uint16_t port) const;

  // The request the CPU would get now (-1 for none): unmasked, and nothing of higher or equal
  // priority in service.
  int deliverable() const;
  int acknowledge();  // INTA: the request moves from IRR to ISR; returns its IRQ

  uint8_t irr() const { return irr_; }
  uint8_t isr() const { return isr_; }
  uint8_t imr() const { return imr_; }
  uint8_t vector_base() const { return vector_base_; }

 private:
  uint8_t irr_ = 0, isr_ = 0, imr_ = 0;
  uint8_t vector_base_ = 0x08;
  bool read_isr_ = false;   // OCW3 read register select
  int init_step_ = 0;       // ICW2..ICW4 expected on port 21h after an ICW1
  bool expect_icw4_ = false;
  bool single_ = false;
};

}  // namespace sim
