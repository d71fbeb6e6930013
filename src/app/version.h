#pragma once

// The version is written once, in CMakeLists.txt's project(VERSION).
#include "karvelin/version_number.h"
