#include <gtest/gtest.h>

#include "tone_block.h"
