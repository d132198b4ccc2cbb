// The host's files as DOS hands them to a program: found through the one
// resolver, only regular files are opened for reading (a folder, FIFO or
// device of that name is no file), and every file created goes through the
// one writer, so that it replaces an old file only once it is whole.
#pragma once
#include <memory>
#include <string_view>

#include "pc98/host.hpp"

namespace frontend {

std::unique_ptr<pc98::HostFile> open_host_file(std::string_view name);
std::unique_ptr<pc98::HostFile> create_host_file(std::string_view name);

// A host whose programs reach the disk so: what every host that runs the
// programs builds on.
class DiskHost : public pc98::Host {
 public:
  std::unique_ptr<pc98::HostFile> open_file(std::string_view name) override { return open_host_file(name); }
  std::unique_ptr<pc98::HostFile> create_file(std::string_view name) override { return create_host_file(name); }
};

}  // namespace frontend
