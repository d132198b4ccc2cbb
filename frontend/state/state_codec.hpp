// The byte form of a machine state: magic, version, payload size, payload,
// CRC-32 of the payload, all little-endian.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pc98/machine_state.hpp"

namespace frontend {

inline constexpr uint32_t kStateVersion = 1;

// A state's bytes as a list of pieces, most of them the state's own screen
// memories in place: written out with one gathered write, without a copy of
// the state. It refers to the state, which must outlive it and stay unchanged.
class EncodedState {
 public:
  explicit EncodedState(const pc98::MachineState& state);
  EncodedState(const EncodedState&) = delete;
  EncodedState& operator=(const EncodedState&) = delete;
  std::span<const std::span<const uint8_t>> pieces() const { return pieces_; }
  std::vector<uint8_t> bytes() const;  // the pieces joined

 private:
  std::vector<uint8_t> encoded_;  // the fields between the screen memories
  std::vector<std::span<const uint8_t>> pieces_;
};

std::vector<uint8_t> encode_state(const pc98::MachineState& state);  // EncodedState(state).bytes()
// Throws Failure (machine) naming what is wrong (magic, version, size, checksum).
std::unique_ptr<pc98::MachineState> decode_state(std::span<const uint8_t> bytes);

// Decodes a state file of `file_size` bytes (as it stood when opened), which
// `read` hands over from its start: each call fills the span it is given, or
// less of it at the end of the file. The screen memories are read straight
// into the state, without a copy of the file; a file that is not a state
// fails as in decode_state.
std::unique_ptr<pc98::MachineState> read_state(size_t file_size,
                                               const std::function<size_t(std::span<uint8_t>)>& read);

}  // namespace frontend
