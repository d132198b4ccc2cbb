#include "state/state_codec.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "files/failure.hpp"

namespace frontend {
namespace {

// Every fault of a state's bytes: the machine cannot start from them.
[[noreturn]] void refuse(const std::string& why) { throw Failure(FailureKind::machine, why); }

constexpr char kMagic[8] = {'V', 'E', 'L', 'C', 'A', '9', '8', '\x1A'};
constexpr size_t kHeaderBytes = sizeof kMagic + 4 + 4;
constexpr size_t kTrailerBytes = 4;

class Writer {
 public:
  void bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
  }
  void u8(uint8_t v) { out.push_back(v); }
  void flag(bool v) { u8(v ? 1 : 0); }
  void u16(uint16_t v) { u8(static_cast<uint8_t>(v)), u8(static_cast<uint8_t>(v >> 8)); }
  void u32(uint32_t v) { u16(static_cast<uint16_t>(v)), u16(static_cast<uint16_t>(v >> 16)); }
  void u64(uint64_t v) { u32(static_cast<uint32_t>(v)), u32(static_cast<uint32_t>(v >> 32)); }
  void rgb(const pc98::Rgb& c) { u8(c.red), u8(c.green), u8(c.blue); }
  std::vector<uint8_t> out;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  void bytes(void* target, size_t size) {
    need(size);
    std::memcpy(target, data_.data() + position_, size);
    position_ += size;
  }
  uint8_t u8() {
    need(1);
    return data_[position_++];
  }
  bool flag() {
    const uint8_t v = u8();
    if (v > 1) refuse("a switch in the machine state holds " + std::to_string(v));
    return v == 1;
  }
  uint16_t u16() { const uint16_t lo = u8(); return static_cast<uint16_t>(lo | u8() << 8); }
  uint32_t u32() { const uint32_t lo = u16(); return lo | static_cast<uint32_t>(u16()) << 16; }
  uint64_t u64() { const uint64_t lo = u32(); return lo | static_cast<uint64_t>(u32()) << 32; }
  pc98::Rgb rgb() { pc98::Rgb c; c.red = u8(); c.green = u8(); c.blue = u8(); return c; }
  bool at_end() const { return position_ == data_.size(); }

 private:
  void need(size_t size) {
    if (data_.size() - position_ < size) refuse("the machine state is shorter than its contents");
  }
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

void encode_payload(Writer& w, const pc98::MachineState& s) {
  w.bytes(s.text.codes.data(), s.text.codes.size());
  w.bytes(s.text.attributes.data(), s.text.attributes.size());
  const pc98::GraphicsState& g = s.graphics;
  for (const auto& page : g.planes)
    for (const auto& plane : page) w.bytes(plane.data(), plane.size());
  w.bytes(g.packed.data(), g.packed.size());
  for (const auto& c : g.palette16) w.rgb(c);
  for (const auto& c : g.palette256) w.rgb(c);
  w.u8(g.palette_index), w.u8(g.display_page), w.u8(g.draw_page);
  w.flag(g.analogue), w.flag(g.mode_change_enabled), w.flag(g.colour256), w.flag(g.display_on);
  w.u8(g.readback_select), w.u16(g.bank_a8), w.u16(g.bank_b0), w.u8(g.access_mode), w.u8(g.display_area);
  const pc98::ConsoleState& c = s.console;
  w.u8(c.cursor_column), w.u8(c.cursor_row), w.flag(c.cursor_shown), w.flag(c.function_keys_shown), w.u32(c.bells);
  const pc98::MouseState& m = s.mouse;
  w.flag(m.pointer_shown);
  for (int16_t v : {m.x, m.y, m.min_x, m.max_x, m.min_y, m.max_y}) w.u16(static_cast<uint16_t>(v));
  w.u16(m.buttons);
  w.u64(s.clock.now_ns);
}

void decode_payload(Reader& r, pc98::MachineState& s) {
  r.bytes(s.text.codes.data(), s.text.codes.size());
  r.bytes(s.text.attributes.data(), s.text.attributes.size());
  pc98::GraphicsState& g = s.graphics;
  for (auto& page : g.planes)
    for (auto& plane : page) r.bytes(plane.data(), plane.size());
  r.bytes(g.packed.data(), g.packed.size());
  for (auto& c : g.palette16) c = r.rgb();
  for (auto& c : g.palette256) c = r.rgb();
  g.palette_index = r.u8(), g.display_page = r.u8(), g.draw_page = r.u8();
  g.analogue = r.flag(), g.mode_change_enabled = r.flag(), g.colour256 = r.flag(), g.display_on = r.flag();
  g.readback_select = r.u8(), g.bank_a8 = r.u16(), g.bank_b0 = r.u16(), g.access_mode = r.u8(), g.display_area = r.u8();
  if (g.display_page > 1 || g.draw_page > 1) refuse("the machine state names a graphics page other than 0 and 1");
  for (const auto& c : g.palette16)
    if (c.red > 15 || c.green > 15 || c.blue > 15) refuse("the machine state holds a 16-colour level above 15");
  pc98::ConsoleState& c = s.console;
  c.cursor_column = r.u8(), c.cursor_row = r.u8(), c.cursor_shown = r.flag(), c.function_keys_shown = r.flag();
  c.bells = r.u32();
  if (c.cursor_column > pc98::kTextColumns || c.cursor_row >= pc98::kTextRows)
    refuse("the machine state puts the cursor outside the text screen");
  pc98::MouseState& m = s.mouse;
  m.pointer_shown = r.flag();
  for (int16_t* v : {&m.x, &m.y, &m.min_x, &m.max_x, &m.min_y, &m.max_y}) *v = static_cast<int16_t>(r.u16());
  m.buttons = r.u16();
  s.clock.now_ns = r.u64();
}

uint32_t crc_of(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

std::vector<uint8_t> encode_state(const pc98::MachineState& state) {
  Writer payload;
  encode_payload(payload, state);
  Writer file;
  file.bytes(kMagic, sizeof kMagic);
  file.u32(kStateVersion);
  file.u32(static_cast<uint32_t>(payload.out.size()));
  file.bytes(payload.out.data(), payload.out.size());
  file.u32(crc_of(payload.out));
  return file.out;
}

std::unique_ptr<pc98::MachineState> decode_state(std::span<const uint8_t> bytes) {
  const size_t magic_bytes = std::min(bytes.size(), sizeof kMagic);
  if (magic_bytes == 0 || std::memcmp(bytes.data(), kMagic, magic_bytes) != 0)
    refuse("not a Velca machine state (wrong magic)");
  if (bytes.size() < kHeaderBytes + kTrailerBytes)
    refuse("machine state is truncated: " + std::to_string(bytes.size()) + " bytes, less than its header");
  const uint32_t version = le32(bytes.data() + sizeof kMagic);
  if (version != kStateVersion)
    refuse("machine state version " + std::to_string(version) + " is not supported (this Velca reads version " +
           std::to_string(kStateVersion) + ")");
  const uint32_t size = le32(bytes.data() + sizeof kMagic + 4);
  if (bytes.size() != kHeaderBytes + size + kTrailerBytes)
    refuse("machine state has the wrong size: " + std::to_string(bytes.size()) + " bytes, its header says " +
           std::to_string(kHeaderBytes + size + kTrailerBytes));
  const auto payload = bytes.subspan(kHeaderBytes, size);
  if (crc_of(payload) != le32(bytes.data() + kHeaderBytes + size))
    refuse("machine state is damaged (checksum mismatch)");
  auto state = std::make_unique<pc98::MachineState>();
  Reader reader(payload);
  decode_payload(reader, *state);
  if (!reader.at_end()) refuse("machine state holds more than its contents");
  return state;
}

}  // namespace frontend
