#include "state/state_codec.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <functional>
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

// Byte arrays this long or longer, the screen memories, which make up nearly
// all of a state, are never copied on the way to or from the file: they stand
// in the file's list of pieces as they are in the state, between the runs of
// encoded fields.
constexpr size_t kInPlaceBytes = 1024;

template <typename Element>
struct IsArray : std::false_type {};
template <typename Element, size_t kCount>
struct IsArray<std::array<Element, kCount>> : std::true_type {};

// Fields in the file's form: numbers little-endian, switches as one byte 0 or
// 1, arrays element by element (byte arrays as they are), parts field by field.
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

// Reads the fields back; with `arrays_in_place`, `data` holds only the encoded
// runs, the screen memories having been read into the state already.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data, bool arrays_in_place = false)
      : data_(data), arrays_in_place_(arrays_in_place) {}
  template <typename Field>
  void operator()(const char*, Field& field) {
    if constexpr (pc98::VisitedPart<Field>) {
      pc98::visit(field, *this);
    } else if constexpr (IsArray<Field>::value) {
      if constexpr (std::is_same_v<typename Field::value_type, uint8_t>) {
        if (arrays_in_place_ && field.size() >= kInPlaceBytes) return;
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
  bool arrays_in_place_;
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

void put_le32(uint8_t* p, size_t value) {
  for (size_t i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

using Pieces = std::span<const std::span<const uint8_t>>;

size_t size_of(Pieces pieces) {
  size_t size = 0;
  for (const std::span<const uint8_t> piece : pieces) size += piece.size();
  return size;
}

// The file's pieces for `state`: header, fields and trailer, with the
// payload's size and checksum still 0.
Writer pieces_of(const pc98::MachineState& state) {
  Writer file;
  file.bytes(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
  file.u32(kStateVersion);
  file.u32(0);
  pc98::visit(state, file);
  file.u32(0);
  return file;
}

// The CRC-32 of the bytes between the header and the trailer.
uint32_t payload_crc(Pieces pieces) {
  size_t start = kHeaderBytes;
  size_t length = size_of(pieces) - kHeaderBytes - kTrailerBytes;
  uint32_t crc = 0;
  for (const std::span<const uint8_t> piece : pieces) {
    const size_t skip = std::min(start, piece.size());
    const size_t take = std::min(length, piece.size() - skip);
    crc = libdeflate_crc32(crc, piece.data() + skip, take);
    start -= skip;
    length -= take;
  }
  return crc;
}

// The first `size` bytes of the pieces in one buffer.
std::vector<uint8_t> joined(Pieces pieces, size_t size) {
  std::vector<uint8_t> bytes;
  for (const std::span<const uint8_t> piece : pieces) {
    const size_t take = std::min(size - bytes.size(), piece.size());
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return bytes;
}

}  // namespace

EncodedState::EncodedState(const pc98::MachineState& state) {
  Writer file = pieces_of(state);
  pieces_ = file.spans();
  std::vector<uint8_t>& encoded = file.encoded();
  put_le32(encoded.data() + sizeof kMagic + 4, size_of(pieces_) - kHeaderBytes - kTrailerBytes);
  put_le32(encoded.data() + encoded.size() - kTrailerBytes, payload_crc(pieces_));
  encoded_ = std::move(encoded);  // its bytes stay where the pieces point
}

std::vector<uint8_t> EncodedState::bytes() const { return joined(pieces_, size_of(pieces_)); }

std::vector<uint8_t> encode_state(const pc98::MachineState& state) { return EncodedState(state).bytes(); }

std::unique_ptr<pc98::MachineState> read_state(size_t file_size, const std::function<size_t(std::span<uint8_t>)>& read) {
  auto state = std::make_unique<pc98::MachineState>();
  // The pieces of a state point into *state and into the encoded runs of
  // `file`, both this function's own to fill.
  Writer file = pieces_of(*state);
  const std::vector<std::span<const uint8_t>> pieces = file.spans();
  const size_t size = size_of(pieces);
  size_t filled = 0;
  bool whole = file_size == size;
  for (size_t i = 0; whole && i < pieces.size(); ++i) {
    const size_t count = read(std::span(const_cast<uint8_t*>(pieces[i].data()), pieces[i].size()));
    filled += count;
    whole = count == pieces[i].size();
  }
  uint8_t after = 0;
  const bool grew = whole && read(std::span(&after, 1)) == 1;
  const std::vector<uint8_t>& encoded = file.encoded();
  if (whole && !grew && std::memcmp(encoded.data(), kMagic, sizeof kMagic) == 0 &&
      le32(encoded.data() + sizeof kMagic) == kStateVersion &&
      le32(encoded.data() + sizeof kMagic + 4) == size - kHeaderBytes - kTrailerBytes &&
      le32(encoded.data() + encoded.size() - kTrailerBytes) == payload_crc(pieces)) {
    Reader reader(std::span<const uint8_t>(encoded).subspan(kHeaderBytes, encoded.size() - kHeaderBytes - kTrailerBytes),
                  true);
    pc98::visit(*state, reader);
    check_loaded(*state);
    return state;
  }
  // Any other file: its bytes as they are, read to the end and decoded as a
  // whole, which names what is wrong with them.
  std::vector<uint8_t> bytes = joined(pieces, filled);
  if (grew) bytes.push_back(after);
  for (size_t count = 1; count > 0;) {
    const size_t start = bytes.size();
    bytes.resize(start + std::max<size_t>(file_size, 4096));
    count = read(std::span(bytes).subspan(start));
    bytes.resize(start + count);
  }
  return decode_state(bytes);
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
  pc98::visit(*state, reader);
  if (!reader.at_end()) refuse("machine state holds more than its contents");
  check_loaded(*state);
  return state;
}

}  // namespace frontend
