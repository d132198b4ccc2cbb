#include "cli/dumps.hpp"

#include <cstdio>
#include <type_traits>

#include "pc98/raster.hpp"
#include "pc98/text_cell.hpp"

namespace frontend {
namespace {

// "part.field=value" for every number and switch of the state, in the order
// of its one field list; video memory and palettes have dumps of their own.
class RegisterLines {
 public:
  template <typename Field>
  void operator()(const char* name, const Field& field) {
    if constexpr (pc98::VisitedPart<Field>) {
      const std::string outer = prefix_;
      prefix_ = outer + name + ".";
      pc98::visit(field, *this);
      prefix_ = outer;
    } else if constexpr (std::is_same_v<Field, bool>) {
      out += prefix_ + name + (field ? "=on\n" : "=off\n");
    } else if constexpr (std::is_integral_v<Field>) {
      out += prefix_ + name + "=" + std::to_string(field) + "\n";
    }
  }
  std::string out;

 private:
  std::string prefix_;
};

}  // namespace

std::string dump_palette(const pc98::MachineState& state) {
  std::string out = "colour red green blue\n";
  for (int index = 0; index < 16; ++index) {
    const pc98::Rgb& c = state.graphics.palette16[index];
    char line[32];
    std::snprintf(line, sizeof line, "%6d %3d %5d %4d\n", index, c.red, c.green, c.blue);
    out += line;
  }
  return out;
}

std::string dump_registers(const pc98::MachineState& state) {
  RegisterLines lines;
  pc98::visit(state, lines);
  return lines.out + "frame=" + std::to_string(pc98::retraces_begun(state.clock.now_ns)) + "\n";
}

std::string dump_planes(const pc98::MachineState& state, int page) {
  std::string out;
  for (const auto& plane : state.graphics.planes[page])
    out.append(reinterpret_cast<const char*>(plane.data()), pc98::kPlaneBytesShown);
  return out;
}

std::string dump_packed(const pc98::MachineState& state) {
  return std::string(reinterpret_cast<const char*>(state.graphics.packed.data()), pc98::kPackedBytesShown);
}

std::string dump_text_vram(const pc98::MachineState& state) {
  return std::string(reinterpret_cast<const char*>(state.text.codes.data()), pc98::kTextScreenBytes);
}

}  // namespace frontend
