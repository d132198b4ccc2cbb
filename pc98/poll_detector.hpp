// Sees a polling loop: a read that directly follows the previous read of
// the same kind, with no other access of the program in between. Nothing the
// program does can then have changed what the read will find, so the device
// may move the clock on to when it can (the next retrace edge, the next
// mouse sample) instead of answering the same again.
#pragma once
#include <cstdint>

namespace pc98 {

class PollDetector {
 public:
  // Call once for each read, with the machine's access serial at the read;
  // true when it directly follows the previous one.
  bool follows_directly(uint64_t access_serial) {
    const bool polling = access_serial == serial_after_last_read_;
    serial_after_last_read_ = access_serial + 1;
    return polling;
  }

 private:
  uint64_t serial_after_last_read_ = ~uint64_t{0};
};

}  // namespace pc98
