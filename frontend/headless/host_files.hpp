// The host's files as DOS hands them to a program: found through the one
// resolver, only regular files are opened for reading (a folder, FIFO or
// device of that name is no file), and every file created goes through the
// one writer, so that it replaces an old file only once it is whole.
//
// A file to read that the current folder does not hold at all is looked for
// in the folders of a data path, in order, as DOS's APPEND gives one: so
// `wipeplay spiral 1` plays the bundled spiral.wpt where no spiral.wpt stands
// here. Only a name without a folder is looked for there (`sub/x.wpt` is the
// program's own path), and a folder, FIFO or device of that name here still
// is no file. The program sees the file under the name it asked for; files it
// creates always go to the current folder, and never replace the machine's
// state (which would lose the file to the state saved at the end of the run).
#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "pc98/host.hpp"

namespace frontend {

std::unique_ptr<pc98::HostFile> open_host_file(std::string_view name,
                                               std::span<const std::filesystem::path> data_path = {});
// Null when the file cannot be created, or when it is the file that
// `state_path` names (if one is given).
std::unique_ptr<pc98::HostFile> create_host_file(std::string_view name, const std::filesystem::path& state_path = {});

// A host whose programs reach the disk so: what every host that runs the
// programs builds on.
class DiskHost : public pc98::Host {
 public:
  explicit DiskHost(std::vector<std::filesystem::path> data_path = {}, std::filesystem::path state_path = {})
      : data_path_(std::move(data_path)), state_path_(std::move(state_path)) {}

  std::unique_ptr<pc98::HostFile> open_file(std::string_view name) override {
    return open_host_file(name, data_path_);
  }
  std::unique_ptr<pc98::HostFile> create_file(std::string_view name) override {
    return create_host_file(name, state_path_);
  }

 private:
  std::vector<std::filesystem::path> data_path_;
  std::filesystem::path state_path_;
};

}  // namespace frontend
