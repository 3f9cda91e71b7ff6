#pragma once

#include "NavWebDetour.h"
