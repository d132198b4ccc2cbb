#include "state/state_codec.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "files/failure.hpp"

namespace frontend {
namespace {

// Every fault of a state's bytes: the machine cannot start from them.
[[noreturn]] void refuse(const std::string& why) { throw Failure(FailureKind::machine, why); }

constexpr char kMagic[8] = {'V', 'E', 'L', 'C', 'A', '9', '8', '\x1A'};
constexpr size_t kHeaderBytes = sizeof kMagic + 4 + 4;
constexpr size_t kTrailerBytes = 4;

template <typename Element>
struct IsArray : std::false_type {};
template <typename Element, size_t kCount>
struct IsArray<std::array<Element, kCount>> : std::true_type {};

// Fields in the file's form: numbers little-endian, switches as one byte 0 or
// 1, arrays element by element (byte arrays as they are), parts field by field.
// The screen memories, which make up nearly all of a state, are not copied:
// they stand in the list of pieces as they are in the state, between the
// runs of encoded fields.
class Writer {
 public:
  // The encoded fields take a few KiB: reserved once, they are not copied as they grow.
  Writer() { encoded_.reserve(8192); }
  template <typename Field>
  void operator()(const char*, const Field& field) {
    if constexpr (pc98::VisitedPart<Field>) {
      pc98::visit(field, *this);
    } else if constexpr (IsArray<Field>::value) {
      if constexpr (std::is_same_v<typename Field::value_type, uint8_t>) bytes(field.data(), field.size());
      else for (const auto& element : field) (*this)("", element);
    } else if constexpr (std::is_same_v<Field, bool>) {
      encoded_.push_back(field ? 1 : 0);
    } else {
      static_assert(std::is_integral_v<Field>);
      for (size_t i = 0; i < sizeof field; ++i)
        encoded_.push_back(static_cast<uint8_t>(static_cast<uint64_t>(field) >> (8 * i)));
    }
  }
  void bytes(const uint8_t* data, size_t size) {
    if (size < kInPlaceBytes) {
      encoded_.insert(encoded_.end(), data, data + size);
      return;
    }
    end_encoded_run();
    pieces_.push_back({data, 0, size});
  }
  void u32(uint32_t v) { (*this)("", v); }
  size_t size() const {
    size_t total = encoded_.size() - run_start_;
    for (const Piece& piece : pieces_) total += piece.size;
    return total;
  }
  // The bytes so far, as they stand until the next field.
  std::vector<std::span<const uint8_t>> spans() {
    end_encoded_run();
    std::vector<std::span<const uint8_t>> spans;
    for (const Piece& piece : pieces_)
      spans.emplace_back(piece.data ? piece.data : encoded_.data() + piece.offset, piece.size);
    return spans;
  }
  std::vector<uint8_t>& encoded() { return encoded_; }

 private:
  static constexpr size_t kInPlaceBytes = 1024;
  // A piece is in the state (data) or an encoded run (offset into encoded_,
  // which may still move as it grows).
  struct Piece {
    const uint8_t* data;
    size_t offset;
    size_t size;
  };
  void end_encoded_run() {
    if (encoded_.size() > run_start_) pieces_.push_back({nullptr, run_start_, encoded_.size() - run_start_});
    run_start_ = encoded_.size();
  }
  std::vector<uint8_t> encoded_;
  std::vector<Piece> pieces_;
  size_t run_start_ = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  template <typename Field>
  void operator()(const char*, Field& field) {
    if constexpr (pc98::VisitedPart<Field>) {
      pc98::visit(field, *this);
    } else if constexpr (IsArray<Field>::value) {
      if constexpr (std::is_same_v<typename Field::value_type, uint8_t>) {
        need(field.size());
        std::memcpy(field.data(), data_.data() + position_, field.size());
        position_ += field.size();
      } else {
        for (auto& element : field) (*this)("", element);
      }
    } else if constexpr (std::is_same_v<Field, bool>) {
      need(1);
      const uint8_t v = data_[position_++];
      if (v > 1) refuse("a switch in the machine state holds " + std::to_string(v));
      field = v == 1;
    } else {
      static_assert(std::is_integral_v<Field>);
      need(sizeof field);
      uint64_t value = 0;
      for (size_t i = 0; i < sizeof field; ++i) value |= static_cast<uint64_t>(data_[position_++]) << (8 * i);
      field = static_cast<Field>(value);
    }
  }
  bool at_end() const { return position_ == data_.size(); }

 private:
  void need(size_t size) {
    if (data_.size() - position_ < size) refuse("the machine state is shorter than its contents");
  }
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

// What a loaded state must hold for the machine to run on it.
void check_loaded(const pc98::MachineState& s) {
  const pc98::GraphicsState& g = s.graphics;
  if (g.display_page > 1 || g.draw_page > 1) refuse("the machine state names a graphics page other than 0 and 1");
  for (const auto& c : g.palette16)
    if (c.red > 15 || c.green > 15 || c.blue > 15) refuse("the machine state holds a 16-colour level above 15");
  const pc98::ConsoleState& c = s.console;
  if (c.cursor_column > pc98::kTextColumns || c.cursor_row >= pc98::kTextRows)
    refuse("the machine state puts the cursor outside the text screen");
}

uint32_t crc_of(std::span<const uint8_t> bytes) {
  return libdeflate_crc32(0, bytes.data(), bytes.size());
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

EncodedState::EncodedState(const pc98::MachineState& state) {
  Writer file;
  file.bytes(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
  file.u32(kStateVersion);
  file.u32(0);  // the payload's size, filled in below
  pc98::visit(state, file);
  const size_t size = file.size() - kHeaderBytes;
  for (size_t i = 0; i < 4; ++i) file.encoded()[sizeof kMagic + 4 + i] = static_cast<uint8_t>(size >> (8 * i));
  uint32_t crc = 0;
  size_t skipped = kHeaderBytes;  // the header is the start of the first piece
  for (const std::span<const uint8_t> piece : file.spans()) {
    const size_t skip = std::min(skipped, piece.size());
    crc = libdeflate_crc32(crc, piece.data() + skip, piece.size() - skip);
    skipped -= skip;
  }
  file.u32(crc);
  pieces_ = file.spans();
  encoded_ = std::move(file.encoded());  // its bytes stay where the pieces point
}

std::vector<uint8_t> EncodedState::bytes() const {
  std::vector<uint8_t> joined;
  for (const std::span<const uint8_t> piece : pieces_) joined.insert(joined.end(), piece.begin(), piece.end());
  return joined;
}

std::vector<uint8_t> encode_state(const pc98::MachineState& state) { return EncodedState(state).bytes(); }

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
  pc98::visit(*state, reader);
  if (!reader.at_end()) refuse("machine state holds more than its contents");
  check_loaded(*state);
  return state;
}

}  // namespace frontend
