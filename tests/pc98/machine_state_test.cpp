// The one field list of each state part: it must reach every field, or a
// field added to a part would silently be neither saved nor dumped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "pc98/machine_state.hpp"

namespace {

struct VisitedField {
  size_t begin, end, alignment;  // bytes of the part the field takes
  bool operator<(const VisitedField& other) const { return begin < other.begin; }
};

template <typename Part>
std::vector<VisitedField> visited_fields(const Part& part) {
  std::vector<VisitedField> fields;
  const auto* base = reinterpret_cast<const std::byte*>(&part);
  pc98::visit(part, [&](const char*, const auto& field) {
    const size_t offset = static_cast<size_t>(reinterpret_cast<const std::byte*>(&field) - base);
    fields.push_back({offset, offset + sizeof field, alignof(std::remove_cvref_t<decltype(field)>)});
  });
  std::sort(fields.begin(), fields.end());
  return fields;
}

// Every byte of the part lies in a visited field, but for padding: a gap
// before a field narrower than that field's alignment, or at the end one
// narrower than the part's. A field left out shows as a larger gap (only a
// byte-sized field just before a wider one could pass for padding).
template <typename Part>
void expect_every_field_visited(const char* name) {
  const Part part{};
  size_t covered = 0;
  for (const VisitedField& field : visited_fields(part)) {
    EXPECT_GE(field.begin, covered) << name << ": fields overlap";
    EXPECT_LT(field.begin - covered, field.alignment)
        << name << ": bytes " << covered << "-" << field.begin << " are not visited";
    covered = field.end;
  }
  EXPECT_LT(sizeof(Part) - covered, alignof(Part)) << name << ": its last bytes are not visited";
}

TEST(MachineState, EachPartVisitsEveryField) {
  expect_every_field_visited<pc98::Rgb>("Rgb");
  expect_every_field_visited<pc98::TextState>("TextState");
  expect_every_field_visited<pc98::GraphicsState>("GraphicsState");
  expect_every_field_visited<pc98::ConsoleState>("ConsoleState");
  expect_every_field_visited<pc98::MouseState>("MouseState");
  expect_every_field_visited<pc98::ClockState>("ClockState");
  expect_every_field_visited<pc98::MachineState>("MachineState");
}

}  // namespace
