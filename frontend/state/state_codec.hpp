// The byte form of a machine state: magic, version, payload size, payload,
// CRC-32 of the payload, all little-endian.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc98/machine_state.hpp"

namespace frontend {

class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint32_t kStateVersion = 1;

std::vector<uint8_t> encode_state(const pc98::MachineState& state);
// Throws StateError naming what is wrong (magic, version, size, checksum).
std::unique_ptr<pc98::MachineState> decode_state(std::span<const uint8_t> bytes);

}  // namespace frontend
