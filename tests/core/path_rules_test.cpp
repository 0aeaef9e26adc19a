#include "core/path_rules.h"

#include <gtest/gtest.h>
