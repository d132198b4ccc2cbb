// A test host whose programs reach the real disk as they do in every front
// end: through the headless host's files (so the tests that use it link the
// headless wing too).
#pragma once
#include <memory>
#include <string_view>

#include "headless/host_files.hpp"
#include "kit/bound_machine.hpp"
#include "kit/recording_host.hpp"

namespace testing_support {

template <class HostType>
class OnDisk : public HostType {
 public:
  using HostType::HostType;
  std::unique_ptr<pc98::HostFile> open_file(std::string_view name) override { return frontend::open_host_file(name); }
  std::unique_ptr<pc98::HostFile> create_file(std::string_view name) override {
    return frontend::create_host_file(name);
  }
};

using DiskMachine = BoundMachine<OnDisk<QuietHost>>;
using DiskRecordingMachine = BoundMachine<OnDisk<RecordingHost>>;

}  // namespace testing_support
