// Random inputs for the differential checks, reproducible: a series of
// seeds (VELCA_MODEL_SEED, 25 unless set) and counts taken from the
// environment, a few dozen unless set.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace testing_support {

inline int count_from_environment(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : otherwise;
}

inline uint64_t model_series() { return static_cast<uint64_t>(count_from_environment("VELCA_MODEL_SEED", 25)); }

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  int between(int least, int greatest) { return std::uniform_int_distribution<int>(least, greatest)(engine_); }
  bool one_in(int n) { return between(1, n) == 1; }
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(between(0, static_cast<int>(from.size()) - 1))];
  }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace testing_support
