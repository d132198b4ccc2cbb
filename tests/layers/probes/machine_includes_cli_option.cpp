// One of CLI11's headers other than the one the command line includes.
#include <CLI/Option.hpp>
