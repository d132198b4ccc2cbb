// A third-party header of no family.
#include <gtest/gtest.h>
