// The byte form of a machine state: magic, version, payload size, payload,
// CRC-32 of the payload, all little-endian.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pc98/machine_state.hpp"

namespace frontend {

inline constexpr uint32_t kStateVersion = 1;

std::vector<uint8_t> encode_state(const pc98::MachineState& state);
// Throws Failure (machine) naming what is wrong (magic, version, size, checksum).
std::unique_ptr<pc98::MachineState> decode_state(std::span<const uint8_t> bytes);

}  // namespace frontend
